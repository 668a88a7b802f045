// tests/system/startup_catalogue/fake_registry.h
// An in-memory registry for the catalogue's readers and the registry cure:
// keys by path (any case), values in the order set, subkeys in the order
// created. Extra roots (another user's hive) are any key value the test
// picks. It follows the platform's rules for changes (the registry contract
// test runs the same tests over it and over the real registry): a key opened
// for reading takes no writes, a key with subkeys is not deleted, a handle
// whose key was deleted finds nothing. A test can refuse writes to a key and
// watch or interfere with every change.
#pragma once

#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/text_case.h"
#include "system/startup_catalogue/startup_registry.h"

namespace zorva::startup::test {

class FakeRegistry : public StartupRegistry {
public:
    // Creates the key and its parents.
    void AddKey(RegistryKey root, const std::string& path)
    {
        EnsureNode(root, "");
        std::string parent;
        size_t start = 0;
        while (start <= path.size() && !path.empty()) {
            size_t end = path.find('\\', start);
            if (end == std::string::npos)
                end = path.size();
            const std::string name = path.substr(start, end - start);
            const std::string full = parent.empty() ? name : parent + "\\" + name;
            if (keys_.find(Id(root, full)) == keys_.end()) {
                keys_[Id(root, parent)].subkeys.push_back(name);
                EnsureNode(root, full);
            }
            parent = full;
            start = end + 1;
        }
    }
    void SetValue(RegistryKey root, const std::string& path, const std::string& name, uint32_t type,
                  const std::string& data)
    {
        AddKey(root, path);
        Store(keys_[Id(root, path)], name, RegistryValue{type, data});
    }
    void SetText(RegistryKey root, const std::string& path, const std::string& name, const std::string& text)
    {
        SetValue(root, path, name, kRegSz, text + std::string(1, '\0'));
    }
    void SetDword(RegistryKey root, const std::string& path, const std::string& name, uint32_t number)
    {
        std::string data(4, '\0');
        for (int i = 0; i < 4; ++i)
            data[i] = char(number >> (8 * i));
        SetValue(root, path, name, kRegDword, data);
    }
    // Removes a key with everything below it, as another program would.
    void RemoveTree(RegistryKey root, const std::string& path)
    {
        const std::string id = Id(root, path);
        for (auto it = keys_.begin(); it != keys_.end();) {
            if (it->first == id || it->first.compare(0, id.size() + 1, id + "\\") == 0)
                it = keys_.erase(it);
            else
                ++it;
        }
        const size_t slash = path.rfind('\\');
        const auto parent = keys_.find(Id(root, slash == std::string::npos ? "" : path.substr(0, slash)));
        if (parent != keys_.end())
            EraseName(parent->second.subkeys, slash == std::string::npos ? path : path.substr(slash + 1));
    }
    // Opening the key for writing, creating it again and deleting it are refused.
    void DenyWrites(RegistryKey root, const std::string& path) { denied_.insert(Id(root, path)); }

    bool HasKey(RegistryKey root, const std::string& path) const { return keys_.count(Id(root, path)) != 0; }
    std::optional<RegistryValue> Value(RegistryKey root, const std::string& path, const std::string& name) const
    {
        const auto key = keys_.find(Id(root, path));
        if (key == keys_.end())
            return std::nullopt;
        for (const auto& entry : key->second.values) {
            if (EqualsIgnoreCase(entry.first, name))
                return entry.second;
        }
        return std::nullopt;
    }
    // The value's text up to its first NUL; "(none)" when it does not exist.
    std::string Text(RegistryKey root, const std::string& path, const std::string& name) const
    {
        const std::optional<RegistryValue> value = Value(root, path, name);
        return value ? value->data.substr(0, value->data.find('\0')) : std::string("(none)");
    }
    std::vector<std::string> ValueNames(RegistryKey root, const std::string& path) const
    {
        std::vector<std::string> names;
        const auto key = keys_.find(Id(root, path));
        if (key != keys_.end()) {
            for (const auto& entry : key->second.values)
                names.push_back(entry.first);
        }
        return names;
    }
    std::vector<std::string> SubkeyNames(RegistryKey root, const std::string& path) const
    {
        const auto key = keys_.find(Id(root, path));
        return key == keys_.end() ? std::vector<std::string>() : key->second.subkeys;
    }

    bool OpenKey(RegistryKey parent, const std::string& path, RegistryKey* key) override
    {
        return Open(parent, path, false, false, key) == RegistryStatus::kDone;
    }
    void CloseKey(RegistryKey key) override
    {
        if (open_.erase(key))
            --openCount_;
    }
    bool EnumKey(RegistryKey key, uint32_t index, std::string* name) override
    {
        return EnumKeyStep(key, index, name) == EnumStep::kName;
    }
    EnumStep EnumKeyStep(RegistryKey key, uint32_t index, std::string* name) override
    {
        const Node* node = NodeOf(key);
        if (!node || index >= node->subkeys.size())
            return EnumStep::kEnd;
        if (node->unreadable.count(LowerAscii(node->subkeys[index])))
            return EnumStep::kUnreadable;
        *name = node->subkeys[index];
        return EnumStep::kName;
    }
    // The subkey `name` of `path` is listed but its name cannot be read (a key
    // whose enumeration fails with an error other than the end of the list).
    void MakeUnreadable(RegistryKey root, const std::string& path, const std::string& name)
    {
        AddKey(root, path.empty() ? name : path + "\\" + name);
        keys_[Id(root, path)].unreadable.insert(LowerAscii(name));
    }
    bool EnumValue(RegistryKey key, uint32_t index, std::string* name, RegistryValue* value) override
    {
        const Node* node = NodeOf(key);
        if (!node || index >= node->values.size())
            return false;
        *name = node->values[index].first;
        *value = node->values[index].second;
        return true;
    }
    bool QueryValue(RegistryKey key, const std::string& name, RegistryValue* value) override
    {
        const Node* node = NodeOf(key);
        if (!node)
            return false;
        for (const auto& entry : node->values) {
            if (EqualsIgnoreCase(entry.first, name)) {
                *value = entry.second;
                return true;
            }
        }
        return false;
    }

    RegistryStatus OpenKeyForWriting(RegistryKey parent, const std::string& path, RegistryKey* key) override
    {
        return Open(parent, path, true, false, key);
    }
    RegistryStatus CreateKey(RegistryKey parent, const std::string& path, RegistryKey* key) override
    {
        return Open(parent, path, true, true, key);
    }
    RegistryStatus SetValue(RegistryKey key, const std::string& name, const RegistryValue& value) override
    {
        Notify("set " + Describe(key, name));
        if (!Writable(key))
            return RegistryStatus::kFailed;
        Node* node = NodeOf(key);
        if (!node)
            return RegistryStatus::kMissing;
        Store(*node, name, value);
        return RegistryStatus::kDone;
    }
    RegistryStatus DeleteValue(RegistryKey key, const std::string& name) override
    {
        Notify("delete value " + Describe(key, name));
        if (!Writable(key))
            return RegistryStatus::kFailed;
        Node* node = NodeOf(key);
        if (!node)
            return RegistryStatus::kMissing;
        for (auto it = node->values.begin(); it != node->values.end(); ++it) {
            if (EqualsIgnoreCase(it->first, name)) {
                node->values.erase(it);
                return RegistryStatus::kDone;
            }
        }
        return RegistryStatus::kMissing;
    }
    RegistryStatus DeleteKey(RegistryKey parent, const std::string& name) override
    {
        Notify("delete key " + Describe(parent, name));
        if (name.empty() || name.find('\\') != std::string::npos)
            return RegistryStatus::kFailed;
        RegistryKey root = 0;
        std::string path;
        if (!Resolve(parent, name, &root, &path))
            return RegistryStatus::kMissing;
        const auto key = keys_.find(Id(root, path));
        if (key == keys_.end())
            return RegistryStatus::kMissing;
        if (denied_.count(Id(root, path)) || !key->second.subkeys.empty())
            return RegistryStatus::kFailed;
        RemoveTree(root, path);
        return RegistryStatus::kDone;
    }

    // Keys opened and not closed.
    int OpenCount() const { return openCount_; }
    // Every change asked for, in order ("set", "delete value", "delete key"
    // and the key's path), whether it was done or not.
    std::vector<std::string> changes;
    // Called before each change is made, with its description: a test may
    // remove keys here, as another program could between two calls.
    std::function<void(const std::string& change)> beforeChange;

private:
    struct Node {
        unsigned long long serial = 0;  // tells a key from a later one of the same path
        std::vector<std::string> subkeys;
        std::vector<std::pair<std::string, RegistryValue>> values;
        std::set<std::string> unreadable;  // subkeys whose enumeration fails
    };
    struct Handle {
        RegistryKey root = 0;
        std::string path;
        unsigned long long serial = 0;
        bool writable = false;
    };
    static std::string Id(RegistryKey root, const std::string& path)
    {
        return std::to_string(root) + ":" + LowerAscii(path);
    }
    static void EraseName(std::vector<std::string>& names, const std::string& name)
    {
        for (auto it = names.begin(); it != names.end(); ++it) {
            if (EqualsIgnoreCase(*it, name)) {
                names.erase(it);
                return;
            }
        }
    }
    static void Store(Node& node, const std::string& name, const RegistryValue& value)
    {
        for (auto& entry : node.values) {
            if (EqualsIgnoreCase(entry.first, name)) {
                entry.second = value;
                return;
            }
        }
        node.values.push_back({name, value});
    }
    void EnsureNode(RegistryKey root, const std::string& path)
    {
        Node& node = keys_[Id(root, path)];
        if (node.serial == 0)
            node.serial = ++serials_;
    }
    // The root and full path of `path` below `parent`; false when `parent` is
    // an opened key that no longer exists.
    bool Resolve(RegistryKey parent, std::string path, RegistryKey* root, std::string* full)
    {
        if (!path.empty() && path.front() == '\\')
            path.erase(0, 1);
        const auto opened = open_.find(parent);
        if (opened == open_.end()) {
            *root = parent;
            *full = path;
            EnsureNode(parent, "");
            return true;
        }
        if (!NodeOf(parent))
            return false;
        *root = opened->second.root;
        const std::string& base = opened->second.path;
        *full = base.empty() ? path : path.empty() ? base : base + "\\" + path;
        return true;
    }
    RegistryStatus Open(RegistryKey parent, const std::string& path, bool writable, bool create, RegistryKey* key)
    {
        RegistryKey root = 0;
        std::string full;
        if (!Resolve(parent, path, &root, &full))
            return RegistryStatus::kMissing;
        const bool exists = keys_.count(Id(root, full)) != 0;
        if (!exists && !create)
            return RegistryStatus::kMissing;
        if (writable && denied_.count(Id(root, full)))
            return RegistryStatus::kFailed;
        if (!exists)
            AddKey(root, full);
        *key = nextHandle_++;
        open_[*key] = Handle{root, full, keys_[Id(root, full)].serial, writable};
        ++openCount_;
        return RegistryStatus::kDone;
    }
    Node* NodeOf(RegistryKey key)
    {
        RegistryKey root = key;
        std::string path;
        unsigned long long serial = 0;
        const auto opened = open_.find(key);
        if (opened != open_.end()) {
            root = opened->second.root;
            path = opened->second.path;
            serial = opened->second.serial;
        }
        const auto it = keys_.find(Id(root, path));
        if (it == keys_.end() || (serial != 0 && it->second.serial != serial))
            return nullptr;
        return &it->second;
    }
    // The predefined roots take writes as the platform's do.
    bool Writable(RegistryKey key) const
    {
        const auto opened = open_.find(key);
        return opened == open_.end() || opened->second.writable;
    }
    std::string Describe(RegistryKey key, const std::string& name) const
    {
        const auto opened = open_.find(key);
        const std::string path = opened == open_.end() ? std::string() : opened->second.path;
        return path + (path.empty() ? "" : "\\") + name;
    }
    void Notify(const std::string& change)
    {
        changes.push_back(change);
        if (beforeChange)
            beforeChange(change);
    }

    std::map<std::string, Node> keys_;
    std::map<RegistryKey, Handle> open_;
    std::set<std::string> denied_;
    RegistryKey nextHandle_ = 0x1000;
    unsigned long long serials_ = 0;
    int openCount_ = 0;
};

}  // namespace zorva::startup::test
