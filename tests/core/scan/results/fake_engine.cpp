// tests/core/scan/results/fake_engine.cpp
#include "core/scan/results/fake_engine.h"

#include <algorithm>
#include <cstring>

#include "core/engine/engine_api.h"

namespace zorva::scan::test {

// Builds a top-level node. results gives one answer per scan pass, and kind and detection are what
// FetchDetection hands out after this node is scanned.
Node File(std::vector<int32_t> results, int32_t kind, std::string detection)
{
    auto node = std::make_shared<FakeNode>();
    node->results = std::move(results);
    node->kind = kind;
    node->detection = std::move(detection);
    return node;
}

// A one-result node with a name and a fixed size of 100. NextMember writes that size into the
// member record, which is why the name-filter test expects "100".
Node Member(std::string name, int32_t result, int32_t kind, std::string detection)
{
    auto node = File({result}, kind, std::move(detection));
    node->name = std::move(name);
    node->size = 100;
    return node;
}

// Builds a member whose single result is 0x1000 and whose type ContainerType reports. Tests pass
// an empty name for a top-level container that is added by path.
Node Container(std::string name, std::vector<Node> members, int32_t type)
{
    auto node = Member(std::move(name), 0x1000);
    node->members = std::move(members);
    node->containerType = type;
    return node;
}

// Passes are counted per path: the first call answers results[0], the second results[1], and every
// later one repeats the last. For example {0x9, 0} answers 0x9, then 0, then 0. duringScan runs
// before the lookup, so it runs even for an unknown path, which answers -1.
int32_t FakeEngine::ScanFile(int32_t cureAllowed, int32_t heuristic, const std::string& path, uint32_t size)
{
    calls.push_back("4 " + std::to_string(cureAllowed) + " " + std::to_string(heuristic) + " " + path + " " +
                    std::to_string(size));
    if (duringScan)
        duringScan();
    auto found = files_.find(path);
    if (found == files_.end())
        return -1;
    FakeNode* node = found->second.get();
    const int pass = passes_[path]++;
    lastScanned_ = node;
    lastKind_ = node->kind;
    lastName_ = node->detection;
    // serviceDetections[i] is queued only on pass i, so a detection is kept after a specific pass.
    if (static_cast<size_t>(pass) < node->serviceDetections.size())
        kept_.push_back(node->serviceDetections[static_cast<size_t>(pass)]);
    // A node with no results scans clean.
    if (node->results.empty())
        return 0;
    return node->results[std::min(static_cast<size_t>(pass), node->results.size() - 1)];
}

// With no level open, the path is looked up among the added files. Inside an open container the
// path is ignored and the member last returned by NextMember is announced; that is how nested
// containers are reached. The answer is 0 when nothing is pending.
int32_t FakeEngine::ContainerType(const std::string& path)
{
    calls.push_back("11 " + path);
    if (levels_.empty()) {
        auto found = files_.find(path);
        pending_ = found != files_.end() ? found->second.get() : nullptr;
    } else {
        pending_ = current_;
    }
    return pending_ != nullptr ? pending_->containerType : 0;
}

// Consumes the pending node and always pushes a level, even when nothing will be unpacked, so each
// call needs a matching CloseContainer. openLevels and maxOpenLevels let tests check that balance
// and the nesting depth. With unpack 0 or no pending node it answers 0x8000, and NextMember then
// finds nothing.
int32_t FakeEngine::OpenContainer(int32_t unpack)
{
    calls.push_back("12 " + std::to_string(unpack));
    Level level;
    level.node = pending_;
    pending_ = nullptr;
    levels_.push_back(level);
    ++openLevels;
    maxOpenLevels = std::max(maxOpenLevels, openLevels);
    if (level.node == nullptr || unpack == 0)
        return 0x8000;
    return level.node->openResult;
}

// Walks the innermost level's members in order. It writes the size as four little-endian bytes and
// the name with its terminator at the engine's offsets. When 512 bytes are asked for, it fills the
// data area with 'D', which acceptMember later sees. After the last member it answers the
// container's endResult.
int32_t FakeEngine::NextMember(uint8_t* memberRecord, int32_t bytesWanted)
{
    calls.push_back("13 " + std::to_string(bytesWanted));
    if (levels_.empty() || levels_.back().node == nullptr)
        return 0x8000;
    Level& level = levels_.back();
    if (level.next >= level.node->members.size())
        return level.node->endResult;
    current_ = level.node->members[level.next++].get();
    for (int i = 0; i < 4; ++i)
        memberRecord[engine::kMemberSizeOffset + i] = static_cast<uint8_t>(current_->size >> (8 * i));
    std::memcpy(memberRecord + engine::kMemberNameOffset, current_->name.c_str(), current_->name.size() + 1);
    if (bytesWanted == 512)
        std::memset(memberRecord + engine::kMemberDataOffset, 'D', 512);
    return 0;
}

// Scans the member last returned by NextMember, not the name in the record. Only the first result
// and the first service detection count, because a member is scanned once.
int32_t FakeEngine::ScanMember(uint8_t* memberRecord, int32_t heuristic)
{
    calls.push_back("14 " + std::string(reinterpret_cast<char*>(memberRecord + engine::kMemberNameOffset)) + " " +
                    std::to_string(heuristic));
    if (current_ == nullptr)
        return -1;
    lastKind_ = current_->kind;
    lastName_ = current_->detection;
    if (!current_->serviceDetections.empty())
        kept_.push_back(current_->serviceDetections.front());
    return current_->results.empty() ? 0 : current_->results.front();
}

// Pops the innermost level. openLevels goes down on every call, so tests expecting 0 at the end
// see any open left without a close.
void FakeEngine::CloseContainer(uint8_t* /*memberRecord*/)
{
    calls.push_back("15");
    if (!levels_.empty())
        levels_.pop_back();
    --openLevels;
}

// Reports the kind and name of whichever ScanFile or ScanMember ran last, copying at most
// kDetectionNameBuffer - 1 characters.
int32_t FakeEngine::FetchDetection(char* name)
{
    calls.push_back("18");
    std::strncpy(name, lastName_.c_str(), engine::kDetectionNameBuffer - 1);
    return lastKind_;
}

// Hands out kept detections first in, first out, including left-overs queued by KeepLeftOver
// before any scan.
bool FakeEngine::TakeServiceDetection(engine::ServiceDetection* detection)
{
    if (kept_.empty())
        return false;
    *detection = kept_.front();
    kept_.pop_front();
    return true;
}

// Substitutes the mapped short name when there is one, so the engine sees "C:\LONGFI~1.EXE" while
// reports keep the long name. Each call returns a new nonzero registration number and raises the
// open count.
uint64_t FakeEngine::OpenCurrentObject(const std::string& path, std::string* name)
{
    auto found = shortNames.find(path);
    *name = found != shortNames.end() ? found->second : path;
    calls.push_back("register " + *name);
    ++registered;
    return ++registrations_;
}

// Records "drop" and lowers registered, so a balanced scan ends at zero.
void FakeEngine::CloseCurrentObject(uint64_t /*registration*/)
{
    calls.push_back("drop");
    --registered;
}

// The test's "OEM code page": byte 0x8E stands for the letter A with diaeresis
// (0xC4 in the ANSI page), as in code page 850.
std::string FakeEngine::MemberNameToAnsi(const std::string& oemName)
{
    std::string ansi = oemName;
    for (char& c : ansi)
        if (static_cast<uint8_t>(c) == 0x8E)
            c = static_cast<char>(0xC4);
    return ansi;
}

// Counts calls whose text begins with prefix. "13" therefore also matches "13 512", and "4 " needs
// its space to match only scan calls.
int FakeEngine::CountCalls(const std::string& prefix) const
{
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& call) {
        return call.compare(0, prefix.size(), prefix) == 0;
    }));
}

}  // namespace zorva::scan::test
