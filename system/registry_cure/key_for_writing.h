// system/registry_cure/key_for_writing.h
// A key opened (or created) for writing, closed when the scope ends; its
// status tells a key that is not there from one that refused.
// Platform-independent.
#pragma once

#include <string>

#include "system/startup_catalogue/startup_registry.h"

namespace zorva::registry_cure {

class KeyForWriting {
public:
    KeyForWriting(startup::StartupRegistry& registry, startup::RegistryKey parent, const std::string& path,
                  bool create = false)
        : registry_(registry)
    {
        status_ = create ? registry_.CreateKey(parent, path, &key_) : registry_.OpenKeyForWriting(parent, path, &key_);
    }
    ~KeyForWriting()
    {
        if (IsOpen())
            registry_.CloseKey(key_);
    }
    KeyForWriting(const KeyForWriting&) = delete;
    KeyForWriting& operator=(const KeyForWriting&) = delete;
    bool IsOpen() const { return status_ == startup::RegistryStatus::kDone; }
    startup::RegistryStatus Status() const { return status_; }
    startup::RegistryKey Key() const { return key_; }

private:
    startup::StartupRegistry& registry_;
    startup::RegistryKey key_ = 0;
    startup::RegistryStatus status_ = startup::RegistryStatus::kFailed;
};

}  // namespace zorva::registry_cure
