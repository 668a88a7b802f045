// i18n/splay_decoder.h
// Decodes a language-file body: bits are taken most significant first from
// the source and walked down the splay tree until a leaf; the tree is splayed
// at that leaf. The end of the input or the end symbol ends the text. A fresh
// decoder (fresh tree) is made for every file read. Platform-independent.
#pragma once

#include <cstddef>
#include <cstdint>

#include "i18n/byte_source.h"
#include "i18n/splay_tree.h"

namespace zorva::i18n {

class SplayDecoder {
public:
    explicit SplayDecoder(ByteSource& source) : source_(source) {}

    // Stores the next decoded byte; false once the text has ended.
    bool Next(uint8_t* byte);

private:
    bool NextBit(int* bit);

    ByteSource& source_;
    SplayTree tree_;
    uint8_t buffer_[4096];
    size_t buffered_ = 0;
    size_t position_ = 0;
    int bitsLeft_ = 0;
    uint8_t current_ = 0;
    bool ended_ = false;
};

}  // namespace zorva::i18n
