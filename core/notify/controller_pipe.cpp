// core/notify/controller_pipe.cpp
#include "core/notify/controller_pipe.h"

#include <utility>

#include "common/text_case.h"

namespace zorva::notify {
namespace {

std::string AsciiOnly(const std::string& text)
{
    // Passes the text through unchanged.
    return text;
}

}  // namespace

PipeTextSeam AsciiTextSeam()
{
    // Pairing the pass-through with LowerAscii still lowers ASCII letters in folder texts.
    return PipeTextSeam{AsciiOnly, LowerAscii};
}

PipeControllerLink::PipeControllerLink(PipeTransport& transport, PipeTextSeam text, MessageSequence& sequence)
    : transport_(transport), text_(std::move(text)), sequence_(sequence)
{
    // A conversion left empty is filled from the ASCII seam, so the Send methods call text_
    // without checking it.
    const PipeTextSeam ascii = AsciiTextSeam();
    if (!text_.ansiToUtf8)
        text_.ansiToUtf8 = ascii.ansiToUtf8;
    if (!text_.lowerAnsi)
        text_.lowerAnsi = ascii.lowerAnsi;
}

void PipeControllerLink::Deliver(const std::vector<uint8_t>& bytes)
{
    // After a time-out the link waits 0 ms and keeps only what the pipe takes at once; one
    // delivered message restores kPipeSendTimeoutMs. A kNotDelivered result counts as lost but
    // leaves the congestion state as it was.
    const uint32_t timeout = congested_.load() ? 0 : kPipeSendTimeoutMs;
    switch (transport_.Send(bytes.data(), bytes.size(), timeout)) {
    case PipeSendResult::kDelivered:
        congested_.store(false);
        break;
    case PipeSendResult::kTimedOut:
        congested_.store(true);
        ++lost_;
        break;
    case PipeSendResult::kNotDelivered:
        ++lost_;
        break;
    }
}

void PipeControllerLink::SendStatus(int status)
{
    action_status_message_t m;
    // The sequence number is taken even when the message is lost later, leaving a gap the
    // controller can see.
    m.sequence = sequence_.Next();
    m.status = status;
    const std::vector<uint8_t> bytes = m.Serialize();
    Deliver(bytes);
}

void PipeControllerLink::SendStatistics(const zorva::Statistics& runTotal, uint64_t elapsedSeconds,
                                        uint32_t percentDone)
{
    scan_stat_message_t m;
    m.sequence = sequence_.Next();
    m.bytesScanned = runTotal.bytesScanned;
    // The run totals are copied field by field; Scanned becomes the message's object count.
    m.objectsScanned = runTotal.Scanned;
    m.elapsedSeconds = elapsedSeconds;
    m.infected = runTotal.Infected;
    m.suspicious = runTotal.Suspicious;
    m.modifications = runTotal.Modifications;
    m.adware = runTotal.Adware;
    m.dialers = runTotal.Dialers;
    m.jokes = runTotal.Jokes;
    m.riskware = runTotal.Riskware;
    m.hacktools = runTotal.Hacktools;
    m.cured = runTotal.Cured;
    m.deleted = runTotal.Deleted;
    m.renamed = runTotal.Renamed;
    m.moved = runTotal.Moved;
    m.ignored = runTotal.Ignored;
    m.percentDone = percentDone;
    const std::vector<uint8_t> bytes = m.Serialize();
    Deliver(bytes);
}

void PipeControllerLink::SendDetection(const std::string& path, const std::string& name, int32_t resultWord,
                                       int32_t kind)
{
    virus_info_message_t m;
    m.sequence = sequence_.Next();
    m.path = text_.ansiToUtf8(path);  // Serialize cuts it at a character boundary
    m.name = name;
    m.result = resultWord;
    m.kind = kind;
    const std::vector<uint8_t> bytes = m.Serialize();
    Deliver(bytes);
}

void PipeControllerLink::SendFolderOf(const std::string& objectPath)
{
    // Separators are found after the conversion: in a double-byte code page a
    // trail byte can look like "\", in UTF-8 it never does.
    std::string folder = FolderTextOf(text_.ansiToUtf8(text_.lowerAnsi(objectPath)));
    // A repeat of the folder just sent is dropped; the first folder always goes out because
    // folderSent_ is still false.
    if (folderSent_ && folder == lastFolder_)
        return;
    scan_path_message_t m;
    m.sequence = sequence_.Next();
    m.text = folder;
    const std::vector<uint8_t> bytes = m.Serialize();
    // The folder is recorded before Deliver, so a folder whose message is lost is not sent again
    // while the scan stays in it.
    lastFolder_ = std::move(folder);
    folderSent_ = true;
    Deliver(bytes);
}

void PipeControllerLink::SendWantReboot()
{
    wantreboot_message_t m;
    m.sequence = sequence_.Next();
    const std::vector<uint8_t> bytes = m.Serialize();
    Deliver(bytes);
}

}  // namespace zorva::notify
