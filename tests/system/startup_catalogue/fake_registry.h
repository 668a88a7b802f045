// tests/system/startup_catalogue/fake_registry.h
// An in-memory registry for the catalogue's readers: keys by path (any
// case), values in the order set, subkeys in the order created. Extra roots
// (another user's hive) are any key value the test picks.
#pragma once

#include <cstring>
#include <map>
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
        std::string parent;
        size_t start = 0;
        while (start <= path.size() && !path.empty()) {
            size_t end = path.find('\\', start);
            if (end == std::string::npos)
                end = path.size();
            const std::string name = path.substr(start, end - start);
            const std::string full = parent.empty() ? name : parent + "\\" + name;
            Node& node = keys_[Id(root, parent)];
            if (keys_.find(Id(root, full)) == keys_.end()) {
                node.subkeys.push_back(name);
                keys_[Id(root, full)];
            }
            parent = full;
            start = end + 1;
        }
        keys_[Id(root, "")];
    }
    void SetValue(RegistryKey root, const std::string& path, const std::string& name, uint32_t type,
                  const std::string& data)
    {
        AddKey(root, path);
        auto& values = keys_[Id(root, path)].values;
        for (auto& value : values) {
            if (EqualsIgnoreCase(value.first, name)) {
                value.second = RegistryValue{type, data};
                return;
            }
        }
        values.push_back({name, RegistryValue{type, data}});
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

    bool OpenKey(RegistryKey parent, const std::string& path, RegistryKey* key) override
    {
        RegistryKey root = parent;
        std::string full = path;
        const auto opened = open_.find(parent);
        if (opened != open_.end()) {
            root = opened->second.first;
            full = opened->second.second.empty() ? path
                   : path.empty()                ? opened->second.second
                                                 : opened->second.second + "\\" + path;
        }
        if (!full.empty() && full.front() == '\\')
            full.erase(0, 1);
        if (keys_.find(Id(root, full)) == keys_.end())
            return false;
        *key = nextHandle_++;
        open_[*key] = {root, full};
        ++openCount_;
        return true;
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
    // Keys opened and not closed.
    int OpenCount() const { return openCount_; }

private:
    struct Node {
        std::vector<std::string> subkeys;
        std::vector<std::pair<std::string, RegistryValue>> values;
        std::set<std::string> unreadable;  // subkeys whose enumeration fails
    };
    static std::string Id(RegistryKey root, const std::string& path)
    {
        return std::to_string(root) + ":" + LowerAscii(path);
    }
    const Node* NodeOf(RegistryKey key) const
    {
        RegistryKey root = key;
        std::string path;
        const auto opened = open_.find(key);
        if (opened != open_.end()) {
            root = opened->second.first;
            path = opened->second.second;
        }
        const auto it = keys_.find(Id(root, path));
        return it == keys_.end() ? nullptr : &it->second;
    }

    std::map<std::string, Node> keys_;
    std::map<RegistryKey, std::pair<RegistryKey, std::string>> open_;
    RegistryKey nextHandle_ = 0x1000;
    int openCount_ = 0;
};

}  // namespace zorva::startup::test
