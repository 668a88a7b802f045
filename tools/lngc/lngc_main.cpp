// tools/lngc/lngc_main.cpp
// lngc: the language-file tool.
//   lngc build SOURCE.txt OUTPUT.lng   text source -> language file
//   lngc template OUTPUT.txt           English source of the built-in table
//   lngc dump FILE.lng                 name and decompressed body, as UTF-8
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "i18n/byte_source.h"
#include "i18n/language_file_reader.h"
#include "i18n/splay_decoder.h"
#include "tools/lngc/codepage.h"
#include "tools/lngc/language_source.h"
#include "tools/lngc/language_writer.h"

namespace {

using namespace zorva;

// Binary mode keeps CR LF and all other bytes as they are in the file.
bool ReadWholeFile(const char* path, std::string* data)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    data->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Truncates any existing file. The result is the stream state after the write.
bool WriteWholeFile(const char* path, const void* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

// The steps run in order: read, parse and check, render the body, build the file, write. The first
// failure prints its messages and returns 1 before anything is written.
int Build(const char* sourcePath, const char* outputPath)
{
    std::string source;
    if (!ReadWholeFile(sourcePath, &source)) {
        std::fprintf(stderr, "lngc: cannot read %s\n", sourcePath);
        return 1;
    }
    lngc::LanguageContent content;
    std::vector<std::string> errors;
    std::string body, error;
    if (!lngc::ParseLanguageSource(source, &content, &errors)) {
        // Each error is prefixed with the source path, so it reads as "PATH: line N: ...".
        for (const std::string& e : errors) std::fprintf(stderr, "%s: %s\n", sourcePath, e.c_str());
        return 1;
    }
    if (!lngc::RenderBody(content, &body, &error)) {
        std::fprintf(stderr, "%s: %s\n", sourcePath, error.c_str());
        return 1;
    }
    // The name goes into the header here and also into the body's last header line through
    // RenderBody.
    const std::vector<uint8_t> file = lngc::BuildLanguageFile(content.name, body);
    if (!WriteWholeFile(outputPath, file.data(), file.size())) {
        std::fprintf(stderr, "lngc: cannot write %s\n", outputPath);
        return 1;
    }
    return 0;
}

int Template(const char* outputPath)
{
    const std::string text = lngc::EnglishTemplate();
    if (!WriteWholeFile(outputPath, text.data(), text.size())) {
        std::fprintf(stderr, "lngc: cannot write %s\n", outputPath);
        return 1;
    }
    return 0;
}

// Reads and checks the header from the same byte source that the decoder then reads the body from.
int Dump(const char* path)
{
    std::string data;
    if (!ReadWholeFile(path, &data)) {
        std::fprintf(stderr, "lngc: cannot read %s\n", path);
        return 1;
    }
    i18n::MemoryByteSource file(reinterpret_cast<const uint8_t*>(data.data()), data.size());
    i18n::LanguageHeader header;
    std::string name;
    if (!i18n::ReadLanguageHeader(file, &header) || !i18n::ParseLanguageHeader(header, &name)) {
        std::fprintf(stderr, "lngc: %s is not a language file of version 5.0\n", path);
        return 1;
    }
    std::string body;
    i18n::SplayDecoder decoder(file);
    // Collects bytes until the decoder reports the end symbol or runs out of input.
    for (uint8_t byte = 0; decoder.Next(&byte);) body.push_back(static_cast<char>(byte));
    // The name is converted from OEM 850 and the body from code page 1252, so both print as UTF-8.
    std::printf("language: %s\n%s", lngc::ToUtf8(name, lngc::CodePage::kOem850).c_str(),
                lngc::ToUtf8(body, lngc::CodePage::kWindows1252).c_str());
    return 0;
}

}  // namespace

// Exit codes: 0 on success, 1 when a command fails, 2 for a wrong command or argument count. Each
// command needs exactly its number of arguments.
int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "build" && argc == 4) return Build(argv[2], argv[3]);
    if (command == "template" && argc == 3) return Template(argv[2]);
    if (command == "dump" && argc == 3) return Dump(argv[2]);
    std::fprintf(stderr,
                 "usage: lngc build SOURCE.txt OUTPUT.lng\n"
                 "       lngc template OUTPUT.txt\n"
                 "       lngc dump FILE.lng\n");
    return 2;
}
