// tools/lngc/splay_encoder.h
// The compressor that matches the program's decoder (i18n/splay_decoder.h):
// each byte is written as the path from the root of the splay tree to its
// leaf, most significant bit first, and the tree is then splayed at the leaf
// exactly as the decoder does. The end symbol closes the text; the last byte
// is padded with zero bits.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zorva::lngc {

std::vector<uint8_t> CompressBody(const std::string& text);

}  // namespace zorva::lngc
