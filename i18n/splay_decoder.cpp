// i18n/splay_decoder.cpp
#include "i18n/splay_decoder.h"

namespace zorva::i18n {

bool SplayDecoder::NextBit(int* bit)
{
    if (bitsLeft_ == 0) {
        // The buffer is refilled only when it is used up; a read of zero bytes ends the input.
        if (position_ == buffered_) {
            buffered_ = source_.Read(buffer_, sizeof(buffer_));
            position_ = 0;
            if (buffered_ == 0) return false;
        }
        current_ = buffer_[position_++];
        bitsLeft_ = 8;
    }
    --bitsLeft_;
    *bit = (current_ >> bitsLeft_) & 1;
    return true;
}

bool SplayDecoder::Next(uint8_t* byte)
{
    if (ended_) return false;
    int node = SplayTree::kRoot;
    // Each bit moves the walk one level down from the root until it reaches a leaf.
    while (!SplayTree::IsLeaf(node)) {
        int bit = 0;
        if (!NextBit(&bit)) {
            // Running out of bits partway down the tree ends the text for good, because ended_
            // stays set.
            ended_ = true;
            return false;
        }
        node = bit ? tree_.Right(node) : tree_.Left(node);
    }
    const int symbol = SplayTree::SymbolOf(node);
    // The tree is splayed before the end symbol is tested, so the decoder makes the same update as
    // the encoder for every symbol, the end symbol included.
    tree_.Splay(symbol);
    if (symbol == kSplayEndSymbol) {
        ended_ = true;
        return false;
    }
    *byte = static_cast<uint8_t>(symbol);
    return true;
}

}  // namespace zorva::i18n
