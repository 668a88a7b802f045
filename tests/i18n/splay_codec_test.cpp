// tests/i18n/splay_codec_test.cpp
// The splay-tree code of language-file bodies: the decoder against codes
// worked out by hand from the tree's rules, and the tool's compressor
// against the decoder.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "i18n/byte_source.h"
#include "i18n/splay_decoder.h"
#include "tools/lngc/splay_encoder.h"

namespace zorva::i18n {
namespace {

std::string DecodeAll(const std::vector<uint8_t>& bytes)
{
    MemoryByteSource source(bytes);
    SplayDecoder decoder(source);
    std::string text;
    for (uint8_t byte = 0; decoder.Next(&byte);) text.push_back(static_cast<char>(byte));
    return text;
}

TEST(SplayDecoder, FreshTreeGivesEachByteItsLeafPath)
{
    // Leaf of 'A' (65) is 322 = 0b1'01000010: from the root the path is the
    // bits after the leading one, left for 0 and right for 1.
    EXPECT_EQ(DecodeAll({0x42}), "A");
    // Symbol 0 is leaf 257 = 0b1'00000001.
    EXPECT_EQ(DecodeAll({0x01}), std::string(1, '\0'));
}

TEST(SplayDecoder, SemiSplayShortensTheCodeOfTheSymbolJustUsed)
{
    // After symbol 0 the tree is semi-splayed at leaf 257: 257 and 129 swap
    // under 64, 64 and 33 under 16, 16 and 9 under 4, 4 and 3 under the root,
    // so the path to symbol 0 becomes right, right, right, right. Splayed
    // again, 257 and 32 swap under 16 and 16 and 2 under the root: the path
    // is then left, left.
    // 00000001 | 1111 | 00 | 00: three zero bytes, then two bits that end
    // inside the tree (the end of the input ends the text).
    EXPECT_EQ(DecodeAll({0x01, 0xF0}), std::string(3, '\0'));
    // 00000001 | 1111 | 1000: after the second splay "1000" leads through
    // nodes 4, 8 and 9 to no leaf.
    EXPECT_EQ(DecodeAll({0x01, 0xF8}), std::string(2, '\0'));
}

TEST(SplayDecoder, EndSymbolEndsTheText)
{
    // The end symbol 256 is leaf 513 = 0b1'000000001, nine bits deep below
    // internal node 256; whatever follows it is not read.
    EXPECT_EQ(DecodeAll({0x00, 0x80, 0x42, 0x42}), "");
}

TEST(SplayDecoder, EmptyInputDecodesNothing)
{
    EXPECT_EQ(DecodeAll({}), "");
}

TEST(SplayCodec, CompressorOutputDecodesToTheSameText)
{
    std::string allBytes;
    for (int b = 0; b < 256; ++b) allBytes.push_back(static_cast<char>(b));
    std::mt19937 random(7);
    std::string noise;
    for (int i = 0; i < 20000; ++i) noise.push_back(static_cast<char>(random() & 0xFF));
    const std::string texts[] = {"",
                                 "A",
                                 std::string(1, '\0'),
                                 allBytes,
                                 allBytes + allBytes,
                                 noise,
                                 "\"Scan\"\r\n\"now\"\r\n\x7F"
                                 "dbZorva\x7F\r\n"};
    for (const std::string& text : texts) {
        EXPECT_EQ(DecodeAll(lngc::CompressBody(text)), text) << "length " << text.size();
    }
}

TEST(SplayCodec, RepeatedTextCompressesWell)
{
    const std::string text(10000, 'x');
    // A symbol coded again and again ends up one bit from the root.
    EXPECT_LT(lngc::CompressBody(text).size(), text.size() / 6);
}

TEST(SplayCodec, TruncatedBodyDecodesAPrefix)
{
    std::string text;
    for (int i = 0; i < 500; ++i) text += "line " + std::to_string(i) + "\r\n";
    const std::vector<uint8_t> bytes = lngc::CompressBody(text);
    for (size_t keep : {size_t{0}, size_t{1}, bytes.size() / 2, bytes.size() - 1}) {
        const std::string decoded = DecodeAll(std::vector<uint8_t>(bytes.begin(), bytes.begin() + keep));
        EXPECT_EQ(text.compare(0, decoded.size(), decoded), 0) << "kept " << keep;
        if (keep <= bytes.size() / 2) {
            EXPECT_LT(decoded.size(), text.size());
        }
    }
}

}  // namespace
}  // namespace zorva::i18n
