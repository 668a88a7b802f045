// i18n/message_table.h
// The runtime message table: every text the program shows or writes is read
// here, message n being runtime pointer n. One block holds 531 text pointers
// followed by 531 buffers of 128 bytes; the built-in English texts are copied
// in at start-up and a language file can replace them.
//
// Beside the texts the table keeps the language-file side data: the keyboard
// rows (53 characters each), the name of the current language and the two
// WinHelp file names. They are stored for completeness; nothing reads them.
//
// Texts are replaced in place while other threads may read them; the last
// byte of every buffer stays zero, so a reader never runs past its buffer.
// Platform-independent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "i18n/language_file_format.h"
#include "i18n/language_file_system.h"
#include "i18n/message_ids.h"

namespace zorva::i18n {

constexpr size_t kMessageBufferSize = 128;
constexpr char kBuiltInKeyboardRow[] = "?1234567890-=??qwertyuiop[]??asdfghjkl;'`?\\zxcvbnm,./";
constexpr char kBuiltInShiftedKeyboardRow[] = "?!@#$%^&*()_+??QWERTYUIOP{}??ASDFGHJKL:\"~?|ZXCVBNM<>?";
constexpr char kWinHelpFileName[] = "en-zorva.hlp";
constexpr char kGuardWinHelpFileName[] = "en-pylon.hlp";

class MessageTable {
public:
    using BlockAllocator = void* (*)(size_t);

    MessageTable() = default;
    ~MessageTable() { Release(); }
    MessageTable(const MessageTable&) = delete;
    MessageTable& operator=(const MessageTable&) = delete;

    // Allocates the block (through `allocate`, std::malloc when null), sets
    // the maximum lengths (128 and above become 127) and installs the built-in
    // texts; false when the allocation fails.
    bool Init(BlockAllocator allocate = nullptr);
    void Release();
    bool IsInitialized() const { return pointers_ != nullptr; }

    // Copies the built-in keyboard rows, WinHelp names and the 531 English
    // texts into the table and sets the built-in flag.
    void InstallBuiltInTexts();

    // Replaces the texts from a language file. An empty path, a file that
    // cannot be opened, a wrong signature or version, or a body that ends
    // before 531 texts fail, and the built-in texts are then in force.
    bool LoadLanguageFile(LanguageFileSystem& files, const std::string& path);

    // Runtime text n; "" for a number outside the table. Before Init the
    // built-in English text.
    const char* Message(uint32_t n) const;
    // Longest text entry n takes: 127, or 64 for the short entries.
    uint32_t MaxLength(uint32_t n) const;

    bool BuiltInTextsInForce() const { return builtIn_; }
    const char* KeyboardRow(int shifted) const { return keyboardRows_[shifted ? 1 : 0]; }
    const char* LanguageName() const { return languageName_; }
    const char* WinHelpName(int index) const { return index == 0 ? winHelp_ : guardWinHelp_; }

private:
    friend class LanguageTableSink;
    void StoreText(uint32_t n, const std::string& text);

    char** pointers_ = nullptr;  // the block: 531 pointers, then the buffers
    uint32_t maxLengths_[kMessageCount] = {};
    bool builtIn_ = false;
    char keyboardRows_[2][kKeyboardRowLength + 1] = {};
    char languageName_[kLanguageNameMax + 1] = {};
    char winHelp_[16] = {};
    char guardWinHelp_[16] = {};
};

// True when the file would load: signature, version and 531 message texts.
bool ValidateLanguageFile(LanguageFileSystem& files, const std::string& path);
// Checks signature and version and returns the language name (OEM code page).
bool ReadLanguageName(LanguageFileSystem& files, const std::string& path, std::string* name);

// The process's table and the file system it loads through. The start-up
// installs the platform's file system; until then paths are taken as given.
MessageTable& ProcessMessageTable();
LanguageFileSystem& ProcessLanguageFiles();
void SetLanguageFileSystem(LanguageFileSystem* files);  // not owned; null restores the default

bool InitMessageTable();
void ReleaseMessageTable();
void InstallBuiltInTexts();
bool LoadLanguageFile(const std::string& path);
bool ValidateLanguageFile(const std::string& path);
bool ReadLanguageName(const std::string& path, std::string* name);
const char* Message(uint32_t n);

}  // namespace zorva::i18n
