// tests/util/lists/zv_list_test.cpp
// Order, cursor, the equalities and synchronised use of the name lists.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "util/lists/zv_pointer_list.h"
#include "util/lists/zv_string_list.h"
#include "util/lists/zv_wild_string_list.h"

namespace {

// Walks with the list's own cursor, so the cursor moves; the cursor test restores it afterwards.
std::vector<std::string> Contents(zvStringList& list)
{
    std::vector<std::string> out;
    for (const char* s = list.FirstString(); s; s = list.NextString())
        out.emplace_back(s);
    return out;
}

TEST(zvStringListTest, ComparesIgnoringCase)
{
    zvStringList list;
    list.AppendString("C:\\TEMP");
    // Equal means the whole string ignoring case: a trailing backslash or a missing letter makes
    // it differ.
    EXPECT_TRUE(list.ContainsString("c:\\temp"));
    EXPECT_FALSE(list.ContainsString("c:\\temp\\"));
    EXPECT_FALSE(list.ContainsString("C:\\TEM"));
    // The stored spelling comes back, not the searched one.
    EXPECT_STREQ(list.FindString("c:\\Temp"), "C:\\TEMP");
}

TEST(zvWildStringListTest, ElementsAreMasksForTheSearchedName)
{
    zvWildStringList list;
    list.AppendString("*.vdb");
    EXPECT_TRUE(list.ContainsString("today.VDB"));
    EXPECT_FALSE(list.ContainsString("base.vdb.bak"));
    // The searched name is the subject, never the mask.
    zvWildStringList names;
    names.AppendString("today.vdb");
    EXPECT_FALSE(names.ContainsString("*.vdb"));
}

TEST(zvListTest, CopyReplacesTheWholeContentInOrder)
{
    zvStringList three;
    for (const char* s : {"one", "two", "three"})
        three.AppendString(s);
    zvStringList five;
    for (const char* s : {"a", "b", "c", "d", "e"})
        five.AppendString(s);
    // The target's five elements are replaced, not extended, and the source keeps its three.
    five.CopyFrom(three);
    EXPECT_EQ(five.Count(), 3);
    EXPECT_EQ(Contents(five), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(three.Count(), 3);
    // Copying a list onto itself keeps its three elements.
    five.CopyFrom(five);
    EXPECT_EQ(five.Count(), 3);
}

TEST(zvListTest, AppendReturnsCountAndMakesTheNewElementCurrent)
{
    zvStringList list;
    EXPECT_EQ(list.AppendString("a"), 1);
    EXPECT_EQ(list.AppendString("b"), 2);
    // The append made "b" current, so there is no next element.
    EXPECT_EQ(list.NextString(), nullptr);  // "b" is current, nothing follows
    list.FirstString();
    // Even with the cursor on "a", the append moves it to the new "c".
    EXPECT_EQ(list.AppendString("c"), 3);
    EXPECT_EQ(list.NextString(), nullptr);
}

TEST(zvListTest, FirstAndNextWalkInOrderAndEndWithNull)
{
    zvStringList list;
    EXPECT_EQ(list.FirstString(), nullptr);
    list.AppendString("x");
    list.AppendString("y");
    EXPECT_STREQ(list.FirstString(), "x");
    EXPECT_STREQ(list.NextString(), "y");
    EXPECT_EQ(list.NextString(), nullptr);
    // Past the end, NextString stays null.
    EXPECT_EQ(list.NextString(), nullptr);
}

TEST(zvListTest, SavedCursorSurvivesAnInnerWalk)
{
    zvStringList list;
    for (const char* s : {"a", "b", "c"})
        list.AppendString(s);
    EXPECT_STREQ(list.FirstString(), "a");
    // The cursor is saved around an inner walk that would otherwise leave it past the end.
    zvCursor saved = list.SaveCursor();
    EXPECT_EQ(Contents(list).size(), 3u);
    list.RestoreCursor(saved);
    EXPECT_STREQ(list.NextString(), "b");
    // Searching does not move the cursor either.
    EXPECT_TRUE(list.ContainsString("A"));
    EXPECT_STREQ(list.NextString(), "c");
}

TEST(zvListTest, RemovingTheCurrentElementContinuesWithItsSuccessor)
{
    zvStringList list;
    for (const char* s : {"a", "b", "c", "d"})
        list.AppendString(s);
    EXPECT_STREQ(list.FirstString(), "a");
    EXPECT_STREQ(list.NextString(), "b");
    // Removal ignores case too; removing the current "b" lets the walk go on with "c".
    EXPECT_TRUE(list.RemoveString("B"));
    EXPECT_STREQ(list.NextString(), "c");
    // Removing an element before the cursor leaves the cursor on "c".
    EXPECT_TRUE(list.RemoveString("a"));  // before the cursor
    EXPECT_STREQ(list.NextString(), "d");
    EXPECT_FALSE(list.RemoveString("zzz"));
    EXPECT_EQ(Contents(list), (std::vector<std::string>{"c", "d"}));
}

TEST(zvListTest, RemoveTakesOnlyTheFirstEqualElement)
{
    zvStringList list;
    for (const char* s : {"dup", "x", "DUP"})
        list.AppendString(s);
    // Only the first equal element, "dup", goes; "DUP" stays.
    EXPECT_TRUE(list.RemoveString("Dup"));
    EXPECT_EQ(Contents(list), (std::vector<std::string>{"x", "DUP"}));
}

TEST(zvListTest, ClearEmptiesAndMarksModified)
{
    zvStringList list;
    list.AppendString("a");
    list.SetModified(false);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(list.IsModified());
    EXPECT_EQ(list.FirstString(), nullptr);
}

TEST(zvListTest, PlainListComparesBytesAndKeepsCopies)
{
    zvList list;
    // An embedded zero byte: elements compare by their length and bytes, not as strings.
    char buffer[4] = {1, 0, 2, 3};
    list.Append(buffer, sizeof buffer);
    buffer[0] = 9;  // the list holds its own copy
    const char expected[4] = {1, 0, 2, 3};
    EXPECT_TRUE(list.Contains(expected, sizeof expected));
    // The length is part of equality, so the first three bytes alone do not match.
    EXPECT_FALSE(list.Contains(expected, 3));
    // The buffer changed after Append, and the list's copy did not.
    EXPECT_FALSE(list.Contains(buffer, sizeof buffer));
    ASSERT_NE(list.First(), nullptr);
    EXPECT_EQ(list.CurrentLength(), 4u);
    EXPECT_EQ(std::memcmp(list.First(), expected, 4), 0);
}

TEST(zvPointerListTest, EqualOnlyForTheSamePointer)
{
    // Same value, different addresses: pointer elements compare by address only.
    int a = 1;
    int b = 1;
    zvPointerList list;
    list.AppendPointer(&a);
    EXPECT_TRUE(list.ContainsPointer(&a));
    EXPECT_FALSE(list.ContainsPointer(&b));
    EXPECT_EQ(list.FirstPointer(), &a);
    EXPECT_EQ(list.NextPointer(), nullptr);
    EXPECT_TRUE(list.RemovePointer(&a));
    EXPECT_EQ(list.Count(), 0);
}

TEST(zvListTest, ElementDataStaysValidWhileOthersAreAppended)
{
    zvStringList list;
    list.AppendString("first");
    // This pointer is read again after a thousand appends, so elements must not move as the list
    // grows.
    const char* first = list.FirstString();
    for (int i = 0; i < 1000; ++i)
        list.AppendString("more");
    EXPECT_STREQ(first, "first");
}

TEST(zvListTest, SynchronisedListAdmitsConcurrentWriters)
{
    // true makes the list synchronised; the default is not.
    zvStringList list(true);
    EXPECT_TRUE(list.IsSynchronised());
    EXPECT_FALSE(zvStringList().IsSynchronised());
    constexpr int kPerThread = 2000;
    auto writer = [&list](char tag) {
        for (int i = 0; i < kPerThread; ++i) {
            std::string text(1, tag);
            text += std::to_string(i);
            list.AppendString(text.c_str());
            // A read between writes, so searching runs concurrently with appends.
            list.ContainsString("nothing");
        }
    };
    std::thread one(writer, 'a');
    std::thread two(writer, 'b');
    one.join();
    two.join();
    // No append is lost: 4000 elements from the two threads.
    EXPECT_EQ(list.Count(), 2 * kPerThread);
    // Found ignoring case; "a1999" is the last string the first thread wrote.
    EXPECT_TRUE(list.ContainsString("A1999"));
    EXPECT_TRUE(list.ContainsString("b0"));
}

}  // namespace
