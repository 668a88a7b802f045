// tools/vdbc/vdbc_main.cpp
// vdbc: compiles the text form of a virus database into a .vdb file, and
// lists a .vdb back in the text form.
//
//   vdbc compile SOURCE -o OUTPUT [--version 1.00] [--date YYYY-MM-DD]
//        [--sequence N] [--addon N] [--main] [--time SECONDS]
//   vdbc list FILE.vdb
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/vdbc/vdb_source.h"

namespace {

// Exit code 2 means bad usage, 1 means a file could not be read, parsed or written, and 0 means
// success.
int Usage()
{
    std::fprintf(stderr,
                 "usage: vdbc compile SOURCE -o OUTPUT [--version 1.00] [--date YYYY-MM-DD] [--sequence N]\n"
                 "                   [--addon N] [--main] [--time SECONDS]\n"
                 "       vdbc list FILE.vdb\n");
    return 2;
}

// Reads the whole file in binary mode. It returns false only when the file cannot be opened.
bool ReadFile(const std::string& path, std::vector<uint8_t>* bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Decimal only, unlike the source parser's base-0 numbers. An empty value, trailing characters, a
// minus sign and values above `limit` are refused.
bool ParseNumber(const char* text, unsigned long limit, unsigned long* value)
{
    char* end = nullptr;
    const unsigned long parsed = std::strtoul(text, &end, 10);
    if (*text == 0 || *end != 0 || *text == '-' || parsed > limit)
        return false;
    *value = parsed;
    return true;
}

int Compile(int argc, char** argv)
{
    std::string source;
    std::string output;
    vdbc::HeaderFields header;
    // Options may come in any order. The first argument without a leading dash is the source, and
    // a second such argument ends in the usage message.
    for (int i = 2; i < argc; ++i) {
        const std::string option = argv[i];
        const bool hasValue = i + 1 < argc;
        unsigned long number = 0;
        if (option == "-o" && hasValue) {
            output = argv[++i];
        } else if (option == "--version" && hasValue) {
            if (!vdbc::ParseVersion(argv[++i], &header.version))
                return Usage();
        } else if (option == "--date" && hasValue) {
            if (!vdbc::ParseDate(argv[++i], &header.packedDate)) {
                std::fprintf(stderr, "vdbc: the date must lie between 1998-01-01 and 2013-12-31\n");
                return 2;
            }
        } else if (option == "--sequence" && hasValue && ParseNumber(argv[i + 1], 0xFFFF, &number)) {
            header.sequence = static_cast<uint16_t>(number);
            ++i;
        } else if (option == "--addon" && hasValue && ParseNumber(argv[i + 1], 0x7FFF, &number)) {
            header.addOn = static_cast<uint16_t>(number);
            ++i;
        } else if (option == "--time" && hasValue && ParseNumber(argv[i + 1], 0xFFFFFFFFul, &number)) {
            header.creationTime = static_cast<uint32_t>(number);
            ++i;
        } else if (option == "--main") {
            header.main = true;
        } else if (source.empty() && option[0] != '-') {
            source = option;
        } else {
            return Usage();
        }
    }
    if (source.empty() || output.empty())
        return Usage();
    std::vector<uint8_t> text;
    if (!ReadFile(source, &text)) {
        std::fprintf(stderr, "vdbc: cannot read %s\n", source.c_str());
        return 1;
    }
    std::vector<vdbc::SignatureSource> signatures;
    std::string error;
    // A source error comes out as "SOURCE: line N: what" or "SOURCE: record at line N (name):
    // what".
    if (!vdbc::ParseSource(std::string(text.begin(), text.end()), &signatures, &error)) {
        std::fprintf(stderr, "%s: %s\n", source.c_str(), error.c_str());
        return 1;
    }
    const std::vector<uint8_t> image = vdbc::WriteDatabase(header, signatures);
    std::ofstream out(output, std::ios::binary);
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    // A failed open or write leaves the stream failed, so this single test covers both.
    if (!out.flush()) {
        std::fprintf(stderr, "vdbc: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}

int List(const char* path)
{
    std::vector<uint8_t> image;
    if (!ReadFile(path, &image)) {
        std::fprintf(stderr, "vdbc: cannot read %s\n", path);
        return 1;
    }
    std::string listing;
    std::string error;
    if (!vdbc::ListDatabase(image, &listing, &error)) {
        std::fprintf(stderr, "%s: %s\n", path, error.c_str());
        return 1;
    }
    std::fputs(listing.c_str(), stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::string(argv[1]) == "compile")
        return Compile(argc, argv);
    // 'list' takes exactly one path. Any other argument shape prints the usage text.
    if (argc == 3 && std::string(argv[1]) == "list")
        return List(argv[2]);
    return Usage();
}
