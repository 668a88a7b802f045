// i18n/message_table.cpp
#include "i18n/message_table.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "i18n/builtin_messages.h"
#include "i18n/language_file_reader.h"

namespace zorva::i18n {

namespace {

// Copies at most `limit` characters and terminates.
void CopyCut(char* target, const char* text, size_t length, size_t limit)
{
    // The target must hold limit + 1 bytes, because the terminator goes at index n, which is at
    // most limit.
    const size_t n = std::min(length, limit);
    std::memcpy(target, text, n);
    target[n] = '\0';
}

void CopyCut(char* target, const char* text, size_t limit)
{
    CopyCut(target, text, std::strlen(text), limit);
}

}  // namespace

bool MessageTable::Init(BlockAllocator allocate)
{
    // Releasing first means a second Init frees the earlier block instead of losing it.
    Release();
    // One allocation holds both parts: with 8-byte pointers that is 531 × 8 + 531 × 128 = 4248 +
    // 67968 = 72216 bytes.
    const size_t size = kMessageCount * sizeof(char*) + kMessageCount * kMessageBufferSize;
    void* block = allocate != nullptr ? allocate(size) : std::malloc(size);
    if (block == nullptr) return false;
    pointers_ = static_cast<char**>(block);
    // The buffers start right after the pointer array, and buffer n starts n × 128 bytes in.
    char* buffers = reinterpret_cast<char*>(pointers_ + kMessageCount);
    // Zeroing the buffers before any text is stored means every byte not written later, including
    // each final byte, is zero.
    std::memset(buffers, 0, kMessageCount * kMessageBufferSize);
    for (uint32_t n = 0; n < kMessageCount; ++n) {
        pointers_[n] = buffers + n * kMessageBufferSize;
        // With the cap at 127, a stored text and its terminator fit the 128-byte buffer, so byte
        // 127 can only ever receive a zero.
        maxLengths_[n] = std::min<uint32_t>(kBuiltInMessages[n].maxLength, kMessageBufferSize - 1);
    }
    InstallBuiltInTexts();
    return true;
}

void MessageTable::Release()
{
    // The block holds both the pointers and the buffers, so one free releases all of it; a second
    // Release frees null, which does nothing.
    std::free(pointers_);
    pointers_ = nullptr;
    builtIn_ = false;
}

void MessageTable::StoreText(uint32_t n, const std::string& text)
{
    // A text longer than the entry's limit is cut: 200 characters stored in a 64-character entry
    // keep the first 64.
    CopyCut(pointers_[n], text.data(), text.size(), maxLengths_[n]);
}

void MessageTable::InstallBuiltInTexts()
{
    // The side data is reset even before Init, when the loop below is skipped and Message falls
    // back to the built-in array.
    CopyCut(keyboardRows_[0], kBuiltInKeyboardRow, kKeyboardRowLength);
    CopyCut(keyboardRows_[1], kBuiltInShiftedKeyboardRow, kKeyboardRowLength);
    CopyCut(winHelp_, kWinHelpFileName, sizeof(winHelp_) - 1);
    CopyCut(guardWinHelp_, kGuardWinHelpFileName, sizeof(guardWinHelp_) - 1);
    languageName_[0] = '\0';
    if (pointers_ != nullptr) {
        for (uint32_t n = 0; n < kMessageCount; ++n) StoreText(n, kBuiltInMessages[n].text);
    }
    builtIn_ = true;
}

const char* MessageTable::Message(uint32_t n) const
{
    if (n >= kMessageCount) return "";
    // Before Init, or after Release, the built-in array is read directly.
    return pointers_ != nullptr ? pointers_[n] : kBuiltInMessages[n].text;
}

uint32_t MessageTable::MaxLength(uint32_t n) const
{
    if (n >= kMessageCount) return 0;
    // Before Init the cap is computed as Init would set it, so both paths agree.
    return pointers_ != nullptr ? maxLengths_[n] : std::min<uint32_t>(kBuiltInMessages[n].maxLength, 127);
}

// Stores what a language file delivers straight into the runtime table.
class LanguageTableSink : public LanguageTextSink {
public:
    // The sink writes each text as soon as the body decodes it, so during a load the table holds a
    // mix of new and built-in texts.
    explicit LanguageTableSink(MessageTable& table) : table_(table) {}
    void KeyboardRow(int shifted, const std::string& row) override
    {
        // Any nonzero value of `shifted` selects the second row.
        CopyCut(table_.keyboardRows_[shifted ? 1 : 0], row.data(), row.size(), kKeyboardRowLength);
    }
    // The flag is cleared once message texts start arriving, before the whole body is known to be
    // complete.
    void BeginMessages() override { table_.builtIn_ = false; }
    void MessageText(uint32_t number, const std::string& text) override { table_.StoreText(number, text); }

private:
    MessageTable& table_;
};

bool MessageTable::LoadLanguageFile(LanguageFileSystem& files, const std::string& path)
{
    // Without the block there is nothing to load into, and the built-in texts are not reinstalled
    // either.
    if (pointers_ == nullptr) return false;
    std::unique_ptr<ByteSource> file;
    // An empty path leaves `file` null, which takes the failure branch below.
    if (!path.empty()) file = files.OpenForReading(files.CompletePath(path));
    LanguageHeader header;
    std::string name;
    if (!file || !ReadLanguageHeader(*file, &header) || !ParseLanguageHeader(header, &name)) {
        InstallBuiltInTexts();
        return false;
    }
    LanguageTableSink sink(*this);
    // The body must deliver exactly kMessageCount texts; a short body leaves some texts already
    // replaced.
    if (ReadLanguageBody(*file, &sink) != kMessageCount) {
        // Texts already replaced are overwritten again.
        InstallBuiltInTexts();
        return false;
    }
    // The language name is kept only after a complete load.
    CopyCut(languageName_, name.c_str(), kLanguageNameMax);
    return true;
}

bool ValidateLanguageFile(LanguageFileSystem& files, const std::string& path)
{
    if (path.empty()) return false;
    std::unique_ptr<ByteSource> file = files.OpenForReading(files.CompletePath(path));
    if (!file) return false;
    LanguageHeader header;
    std::string name;
    if (!ReadLanguageHeader(*file, &header) || !ParseLanguageHeader(header, &name)) return false;
    // A null sink decodes the whole body without touching any table, so the check costs a full
    // read but changes nothing.
    return ReadLanguageBody(*file, nullptr) == kMessageCount;
}

bool ReadLanguageName(LanguageFileSystem& files, const std::string& path, std::string* name)
{
    if (path.empty()) return false;
    std::unique_ptr<ByteSource> file = files.OpenForReading(files.CompletePath(path));
    if (!file) return false;
    LanguageHeader header;
    std::string found;
    if (!ReadLanguageHeader(*file, &header) || !ParseLanguageHeader(header, &found)) return false;
    *name = found;
    return true;
}

namespace {

MessageTable g_table;
// The default system is given an empty argument; files are opened through it until the start-up
// installs another.
StdLanguageFileSystem g_defaultFiles{""};
LanguageFileSystem* g_files = &g_defaultFiles;

}  // namespace

MessageTable& ProcessMessageTable()
{
    return g_table;
}
LanguageFileSystem& ProcessLanguageFiles()
{
    return *g_files;
}
void SetLanguageFileSystem(LanguageFileSystem* files)
{
    // The pointer is not owned; passing null returns to the default.
    g_files = files != nullptr ? files : &g_defaultFiles;
}

bool InitMessageTable()
{
    return g_table.Init();
}
void ReleaseMessageTable()
{
    g_table.Release();
}
void InstallBuiltInTexts()
{
    g_table.InstallBuiltInTexts();
}
bool LoadLanguageFile(const std::string& path)
{
    return g_table.LoadLanguageFile(*g_files, path);
}
bool ValidateLanguageFile(const std::string& path)
{
    return ValidateLanguageFile(*g_files, path);
}
bool ReadLanguageName(const std::string& path, std::string* name)
{
    return ReadLanguageName(*g_files, path, name);
}
const char* Message(uint32_t n)
{
    return g_table.Message(n);
}

}  // namespace zorva::i18n
