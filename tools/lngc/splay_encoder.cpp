// tools/lngc/splay_encoder.cpp
#include "tools/lngc/splay_encoder.h"

#include "i18n/splay_tree.h"

namespace zorva::lngc {

namespace {

// Packs bits into bytes most significant bit first and appends each full byte to `out`.
class BitWriter {
public:
    explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}
    void Put(int bit)
    {
        current_ = static_cast<uint8_t>((current_ << 1) | bit);
        if (++count_ == 8) Flush();
    }
    void Finish()
    {
        if (count_ == 0) return;
        // Left-aligns a partial byte and fills the rest with zeros; for example, the three bits
        // 101 become 10100000.
        current_ = static_cast<uint8_t>(current_ << (8 - count_));
        Flush();
    }

private:
    void Flush()
    {
        out_.push_back(current_);
        current_ = 0;
        count_ = 0;
    }
    std::vector<uint8_t>& out_;
    uint8_t current_ = 0;
    int count_ = 0;
};

// Walks from the symbol's leaf up to the root, recording for each step whether it was the parent's
// right child. The path is then emitted in reverse, root first, and the tree is splayed at the
// symbol just as the decoder splays after reading it.
void Encode(i18n::SplayTree& tree, int symbol, BitWriter& bits)
{
    int path[i18n::SplayTree::kLastNode];
    int depth = 0;
    for (int node = i18n::SplayTree::LeafOf(symbol); node != i18n::SplayTree::kRoot;) {
        const int parent = tree.Parent(node);
        path[depth++] = tree.Right(parent) == node ? 1 : 0;
        node = parent;
    }
    while (depth > 0) bits.Put(path[--depth]);
    tree.Splay(symbol);
}

}  // namespace

std::vector<uint8_t> CompressBody(const std::string& text)
{
    std::vector<uint8_t> out;
    BitWriter bits(out);
    i18n::SplayTree tree;
    for (char c : text) Encode(tree, static_cast<unsigned char>(c), bits);
    // The end symbol lets the decoder stop before the zero padding of the last byte.
    Encode(tree, i18n::kSplayEndSymbol, bits);
    bits.Finish();
    return out;
}

}  // namespace zorva::lngc
