// tests/fuzz/i18n/language_file_fuzz.cpp
// Feeds arbitrary bytes to the language-file reader twice: once as a whole
// file (header checks included) and once as the compressed body behind a
// valid header, so that the decoder, the line reader and the text rules see
// every input. Whatever loads, every text must fit its entry.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "i18n/language_file_format.h"
#include "i18n/message_table.h"

namespace {

using namespace zorva::i18n;

class OneFile : public LanguageFileSystem {
public:
    explicit OneFile(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    std::string CompletePath(const std::string& path) const override { return path; }
    std::unique_ptr<ByteSource> OpenForReading(const std::string&) override
    {
        return std::make_unique<MemoryByteSource>(bytes_);
    }
    bool FileExists(const std::string&) override { return true; }
    std::vector<std::string> ProgramFolderFiles() override { return {"fuzz.lng"}; }
    std::string FromOemCodePage(const std::string& text) const override { return text; }

private:
    std::vector<uint8_t> bytes_;
};

void LoadAndCheck(MessageTable& table, std::vector<uint8_t> bytes)
{
    OneFile files(std::move(bytes));
    const bool valid = ValidateLanguageFile(files, "fuzz.lng");
    const bool loaded = table.LoadLanguageFile(files, "fuzz.lng");
    if (valid != loaded) std::abort();
    if (!loaded && !table.BuiltInTextsInForce()) std::abort();
    for (uint32_t n = 0; n < kMessageCount; ++n) {
        if (std::strlen(table.Message(n)) > table.MaxLength(n)) std::abort();
    }
    if (std::strlen(table.KeyboardRow(0)) != kKeyboardRowLength) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static MessageTable table;
    if (!table.IsInitialized() && !table.Init()) return 0;

    LoadAndCheck(table, std::vector<uint8_t>(data, data + size));

    const LanguageHeader header = MakeLanguageHeader("Fuzz");
    std::vector<uint8_t> file(header.begin(), header.end());
    file.insert(file.end(), data, data + size);
    LoadAndCheck(table, std::move(file));
    return 0;
}
