// tests/ui/log_chooser_name_test.cpp
// The log file chooser's first name, from the field's text and what exists.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ui/log_chooser_name.h"

namespace zorva::ui {
namespace {

class FakePaths : public PathFacts {
public:
    bool Exists(const std::string& path) const override { return files.count(path) != 0 || IsFolder(path); }
    bool IsFolder(const std::string& path) const override { return folders.count(path) != 0; }

    std::set<std::string> files{"C:\\logs\\old.log", "C:\\afile"};
    std::set<std::string> folders{"C:\\", "C:\\logs"};
};

TEST(LogChooserNameTest, TheFieldIsKeptAFolderGetsTheDefaultNameAndTheRestTheDefaultPath)
{
    const FakePaths paths;
    const std::string path = "C:\\Users\\Anna\\Zorvalab\\zorva32w.log";
    const struct {
        const char* field;
        const char* initial;
    } cases[] = {
        {"C:\\logs\\old.log", "C:\\logs\\old.log"},  // an existing file
        {"C:\\logs\\new.log", "C:\\logs\\new.log"},  // a new name in an existing folder
        {"C:\\missing\\deep\\new.log", "C:\\missing\\deep\\new.log"},
        {"", "Zorva"},                                   // the empty field stands for "Zorva"
        {"C:\\logs", "C:\\logs\\zorva32w.log"},          // an existing folder
        {"C:\\nowhere\\", "C:\\nowhere\\zorva32w.log"},  // a path ending with a backslash
        {"C:\\afile\\x.log", path.c_str()},              // a file where a folder should be
        {"C:\\logs\\a<b.log", path.c_str()},             // a character no name can hold
        {"C:\\logs/x.log", path.c_str()},
        {"Q:\\x.log", path.c_str()},  // a drive that does not exist
    };
    for (const auto& c : cases)
        EXPECT_EQ(LogChooserInitialName(c.field, path, "zorva32w.log", paths), c.initial) << c.field;
}

}  // namespace
}  // namespace zorva::ui
