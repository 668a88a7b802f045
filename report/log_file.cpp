// report/log_file.cpp
#include "report/log_file.h"

#include <atomic>
#include <cstdarg>

#include "i18n/message_ids.h"
#include "i18n/message_table.h"
#include "report/log_header.h"
#include "report/log_limits.h"
#include "report/log_path.h"
#include "common/report_sink.h"

namespace zorva::report {
namespace {

using i18n::Message;

// The process-wide log, not owned. The destructor clears it only while it still points at that
// instance.
std::atomic<CLogFile*> g_processLog{nullptr};

// Text-mode line ends: every "\n" becomes CR LF; one that already follows a
// CR is left alone so a caller's "\r\n" does not turn into CR CR LF.
void AppendWithCrLf(std::string* out, const std::string& text)
{
    // For example, "a\nb\r\n" becomes "a\r\nb\r\n". `previous` starts at '\0' on each call, so a
    // text that begins with "\n" always gets a CR, even when the last call ended with one.
    char previous = '\0';
    for (const char c : text) {
        if (c == '\n' && previous != '\r')
            *out += '\r';
        *out += c;
        previous = c;
    }
}

}  // namespace

CLogFile::CLogFile(LogPlatform& platform, LogSettingsAccess& settings) : platform_(platform), settings_(settings) {}

CLogFile::~CLogFile()
{
    Close();
    // The compare-exchange clears the global only when this log is the one installed, so
    // destroying another log does not undo that installation.
    CLogFile* self = this;
    g_processLog.compare_exchange_strong(self, nullptr);
}

void CLogFile::SetProgramFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> guard(lock_);
    programFolder_ = folder;
}

void CLogFile::SetCommandLine(const std::string& programPath, const std::vector<std::string>& arguments)
{
    std::lock_guard<std::mutex> guard(lock_);
    programPath_ = programPath;
    arguments_ = arguments;
}

void CLogFile::SetPromptRoutine(PromptRoutine prompt)
{
    std::lock_guard<std::mutex> guard(lock_);
    prompt_ = std::move(prompt);
}

void CLogFile::SetStatisticsHandOffs(StatisticsHandOff alertWriter, StatisticsHandOff agent)
{
    std::lock_guard<std::mutex> guard(lock_);
    alertWriter_ = std::move(alertWriter);
    agent_ = std::move(agent);
}

void CLogFile::SetFirstWriteFlags(bool truncate, bool cut)
{
    std::lock_guard<std::mutex> guard(lock_);
    truncateAtFirstWrite_ = truncate;
    cutAtFirstWrite_ = cut;
}

void CLogFile::ApplyStartupLogOptions()
{
    // Overwrite wins over the size limit: the log is cut only when overwrite is off and the limit
    // is on.
    const LogOptions options = settings_.Read();
    SetFirstWriteFlags(options.overwrite, !options.overwrite && options.limit);
}

// Used after the settings change. Clearing openFailed_ lets the next write try to open the file
// again. The buffer goes to the old stream before the stream is dropped, so the next Prepare opens
// the file under the current name.
void CLogFile::ApplyLogSettings()
{
    const LogOptions options = settings_.Read();
    std::lock_guard<std::mutex> guard(lock_);
    truncateAtFirstWrite_ = options.overwrite;
    cutAtFirstWrite_ = !options.overwrite && options.limit;
    openFailed_ = false;
    FlushBuffer();
    stream_.reset();
}

std::string CLogFile::FilePath() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return filePath_;
}

bool CLogFile::OpenFailed() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return openFailed_;
}

std::string CLogFile::OperatingSystemName()
{
    std::lock_guard<std::mutex> guard(lock_);
    return OsNameLocked();
}

// Builds the name once and caches it. Callers must hold lock_.
const std::string& CLogFile::OsNameLocked()
{
    if (!osNameBuilt_) {
        osName_ = report::OperatingSystemName(platform_.OsVersion());
        osNameBuilt_ = true;
    }
    return osName_;
}

// The routine is copied under the lock and called after it is released. Because lock_ is not
// recursive, this lets a prompt routine write to this log without deadlocking.
void CLogFile::ShowBoxes(const std::vector<PromptBox>& boxes)
{
    PromptRoutine prompt;
    {
        std::lock_guard<std::mutex> guard(lock_);
        prompt = prompt_;
    }
    if (!prompt)
        return;
    for (const PromptBox& box : boxes)
        prompt(box);
}

void CLogFile::WriteText(const std::string& text)
{
    // Settings are read before the lock is taken. Boxes collected while opening are shown only
    // after the lock is released.
    const LogOptions options = settings_.Read();
    std::vector<PromptBox> boxes;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (Prepare(options, &boxes))
            Emit(options, text);
    }
    ShowBoxes(boxes);
}

void CLogFile::WriteFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = FormatText(format, args);
    va_end(args);
    WriteText(text);
}

void CLogFile::WriteBlankLine()
{
    const LogOptions options = settings_.Read();
    std::vector<PromptBox> boxes;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (Prepare(options, &boxes))
            EmitBlankLine(options);
    }
    ShowBoxes(boxes);
}

// For example, ('-', 3) writes "---" followed by a line end.
void CLogFile::WriteRule(char character, size_t count)
{
    WriteText(std::string(count, character) + "\n");
}

void CLogFile::Flush()
{
    std::lock_guard<std::mutex> guard(lock_);
    FlushBuffer();
    if (stream_)
        stream_->Flush();
}

void CLogFile::Close()
{
    std::lock_guard<std::mutex> guard(lock_);
    FlushBuffer();
    if (stream_)
        stream_->Flush();
    stream_.reset();
}

// Both hand-offs are called outside the lock and before the log block. They run even when logging
// to a file or statistics is off, because only WriteStatisticsBlock checks those options.
void CLogFile::WriteScanStatistics(const zorva::Statistics& current)
{
    StatisticsHandOff alertWriter;
    StatisticsHandOff agent;
    {
        std::lock_guard<std::mutex> guard(lock_);
        alertWriter = alertWriter_;
        agent = agent_;
    }
    if (alertWriter)
        alertWriter(current);
    if (agent)
        agent(current);
    WriteStatisticsBlock(current, '-', i18n::kMsgScanStatistics);
}

void CLogFile::WriteSessionStatistics(const zorva::Statistics& runTotal)
{
    WriteStatisticsBlock(runTotal, '=', i18n::kMsgTotalSessionStatistics);
}

void CLogFile::WriteStatisticsBlock(const zorva::Statistics& statistics, char ruleCharacter, uint32_t titleMessage)
{
    const LogOptions options = settings_.Read();
    // Skipped unless both file logging and statistics are on. When written, the block is flushed
    // to the stream at once, not left in the buffer.
    if (!options.toFile || !options.statistics)
        return;
    std::vector<PromptBox> boxes;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (Prepare(options, &boxes)) {
            const std::string rule = std::string(kLogRuleLength, ruleCharacter) + "\n";
            EmitBlankLine(options);
            Emit(options, rule);
            Emit(options, std::string(Message(titleMessage)) + "\n");
            Emit(options, rule);
            Emit(options, FormatStatisticsLines(statistics));
            Emit(options, rule);
            EmitBlankLine(options);
            FlushBuffer();
            if (stream_)
                stream_->Flush();
        }
    }
    ShowBoxes(boxes);
}

// Returns false when file logging is off or when an earlier open failed; that failure holds until
// ApplyLogSettings clears it. On the first write that gets this far, the header is written once,
// followed by any pending note that cutting the file failed.
bool CLogFile::Prepare(const LogOptions& options, std::vector<PromptBox>* boxes)
{
    if (!options.toFile)
        return false;
    if (!stream_) {
        if (openFailed_ || !Open(options, boxes))
            return false;
    }
    if (headerPending_) {
        headerPending_ = false;
        WriteHeader(options);
    }
    if (!uncutPath_.empty()) {
        Emit(options, uncutPath_ + " - " + Message(i18n::kMsgWriteError) + "\n");
        uncutPath_.clear();
    }
    return true;
}

// The first-write flags act only on the first open attempt and are cleared whether or not it
// succeeds. If the configured name cannot be opened, the default name is tried. Success with the
// default name stores that name back into the settings. If both fail, openFailed_ stops further
// attempts.
bool CLogFile::Open(const LogOptions& options, std::vector<PromptBox>* boxes)
{
    const std::string path = ResolveLogFileName(platform_, options.fileName, programFolder_);
    // The flags act on the file before it is opened for appending: emptied
    // for a new log per run, or cut to the size limit.
    if (truncateAtFirstWrite_) {
        if (!platform_.IsFolder(path))
            platform_.Truncate(path);
    } else if (cutAtFirstWrite_ && !platform_.IsFolder(path) && !ApplySizeLimit(path, options.maxSizeKb)) {
        uncutPath_ = path;
    }
    truncateAtFirstWrite_ = false;
    cutAtFirstWrite_ = false;

    uint32_t error = 0;
    stream_ = OpenCreatingFolders(path, &error);
    if (stream_) {
        filePath_ = path;
        return true;
    }
    // The error box tells a path that is a folder apart from any other open failure.
    if (platform_.IsFolder(path)) {
        boxes->push_back(PlainBox(
            std::string("\r\n") + Message(i18n::kMsgLogPathIsFolder) + "\r\n" + Message(i18n::kMsgChangeLogFileName),
            BoxKind::kError));
    } else {
        boxes->push_back(PlainBox(
            std::string(Message(i18n::kMsgCannotCreateLogFile)) + " (" + platform_.SystemErrorText(error) + ")",
            BoxKind::kError));
    }

    const std::string fallback = ResolveLogFileName(platform_, options.defaultFileName, programFolder_);
    stream_ = OpenCreatingFolders(fallback, &error);
    if (stream_) {
        filePath_ = fallback;
        settings_.SetFileName(options.defaultFileName);
        return true;
    }
    if (platform_.IsFolder(fallback)) {
        boxes->push_back(PlainBox(platform_.SystemErrorText(error) + "\r\n" +
                                      Message(i18n::kMsgDefaultLogPathIsFolder) + "\r\n" +
                                      Message(i18n::kMsgCheckFolder) + fallback,
                                  BoxKind::kError));
    } else {
        boxes->push_back(PlainBox(
            std::string(Message(i18n::kMsgCannotCreateLogFile)) + " (" + platform_.SystemErrorText(error) + ")",
            BoxKind::kError));
    }
    openFailed_ = true;
    return false;
}

// Missing folders are created and the open retried only when the first open fails and the path is
// not a folder itself.
std::unique_ptr<LogStream> CLogFile::OpenCreatingFolders(const std::string& path, uint32_t* error)
{
    std::unique_ptr<LogStream> stream = platform_.OpenAppend(path, error);
    if (stream)
        return stream;
    if (platform_.IsFolder(path) || !CreateMissingLogFolders(platform_, path))
        return nullptr;
    return platform_.OpenAppend(path, error);
}

// Returns false only when the rewrite fails. A file whose length cannot be read, is too large to
// hold in memory, or cannot be read is left uncut and reported as done. For example, with
// maxSizeKb 1 and a 1500-byte file, the offset is 476 and the 1024-byte tail is kept from just
// after its first line feed.
bool CLogFile::ApplySizeLimit(const std::string& path, uint32_t maxSizeKb)
{
    uint64_t length = 0;
    if (!platform_.FileLength(path, &length))
        return true;
    const uint64_t limit = static_cast<uint64_t>(maxSizeKb) * 1024u;
    if (length <= limit && length < kLogLengthAlwaysCut)
        return true;
    // A file at or under the limit but at least kLogLengthAlwaysCut long gets offset 0, so only
    // its first line is dropped.
    const uint64_t offset = length > limit ? length - limit : 0;
    const uint64_t tailLength = length - offset;
    // On a build where size_t cannot hold the tail length, the file is left uncut.
    if (tailLength > static_cast<uint64_t>(static_cast<size_t>(-1)))
        return true;
    std::string tail;
    if (!platform_.ReadRange(path, offset, static_cast<size_t>(tailLength), &tail))
        return true;
    // Keep whole lines only: the tail starts after its first line feed.
    const size_t lineFeed = tail.find('\n');
    return platform_.Rewrite(path, lineFeed == std::string::npos ? std::string() : tail.substr(lineFeed + 1));
}

void CLogFile::WriteHeader(const LogOptions& options)
{
    LogHeaderFacts facts;
    facts.time = platform_.Now();
    // A computer or user name that cannot be read is marked as absent in the facts rather than
    // left empty.
    facts.hasComputerName = platform_.ComputerName(&facts.computerName);
    facts.hasUserName = platform_.UserName(&facts.userName);
    facts.programPath = programPath_;
    facts.arguments = arguments_;
    facts.operatingSystem = OsNameLocked();
    EmitBlankLine(options);
    Emit(options, FormatLogHeader(facts));
}

void CLogFile::Emit(const LogOptions& options, const std::string& text)
{
    // The blank-line flag is cleared even for empty text, so an empty emit still lets a following
    // blank line through.
    lastWasBlankLine_ = false;
    if (text.empty())
        return;
    // OEM conversion happens before the line ends are widened to CR LF. The buffer is written out
    // once it reaches kLogBufferLength.
    AppendWithCrLf(&buffer_, options.oem ? platform_.ToOem(text) : text);
    if (buffer_.size() >= kLogBufferLength)
        FlushBuffer();
}

void CLogFile::EmitBlankLine(const LogOptions& options)
{
    // Consecutive blank lines collapse into one.
    if (lastWasBlankLine_)
        return;
    Emit(options, "\n");
    lastWasBlankLine_ = true;
}

void CLogFile::FlushBuffer()
{
    // Without a stream the buffered text is discarded.
    if (buffer_.empty())
        return;
    // A failed write is counted and dropped; the next lines are tried again.
    if (stream_ && !stream_->Write(buffer_.data(), buffer_.size()))
        ++failedWrites_;
    buffer_.clear();
}

uint32_t CLogFile::TakeFailedWrites()
{
    // Returns the count of failed writes and resets it to zero in one atomic step.
    return failedWrites_.exchange(0);
}

CLogFile* ProcessLog() { return g_processLog.load(); }

void SetProcessLog(CLogFile* log) { g_processLog.store(log); }

}  // namespace zorva::report
