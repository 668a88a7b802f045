// i18n/splay_tree.h
// The adaptive prefix code of language-file bodies: the splay-tree code of
// D. W. Jones ("Application of splay trees to data compression", 1988) over
// 257 symbols, the byte values and an end-of-data symbol.
//
// Internal nodes are 1..256 (1 is the root) with left and right children;
// leaves are 257..513, the leaf of symbol s being s + 257. At the start node i
// has children 2i and 2i+1, so every symbol has a 8- or 9-bit code. After each
// symbol the tree is semi-splayed at its leaf, which halves the depth of the
// path just used: frequent symbols drift towards the root and get short codes.
// Encoder and decoder run the same updates and so stay in step.
// Platform-independent.
#pragma once

#include <cstdint>

namespace zorva::i18n {

constexpr int kSplaySymbolCount = 257;  // byte values 0..255 and the end symbol
constexpr int kSplayEndSymbol = 256;

class SplayTree {
public:
    static constexpr int kRoot = 1;
    static constexpr int kInternalCount = 256;                // nodes 1..256
    static constexpr int kFirstLeaf = kInternalCount + 1;     // 257
    static constexpr int kLastNode = 2 * kInternalCount + 1;  // 513

    SplayTree() { Reset(); }
    void Reset();

    static bool IsLeaf(int node) { return node >= kFirstLeaf; }
    static int LeafOf(int symbol) { return symbol + kFirstLeaf; }
    static int SymbolOf(int leaf) { return leaf - kFirstLeaf; }

    int Left(int node) const { return left_[node]; }
    int Right(int node) const { return right_[node]; }
    int Parent(int node) const { return up_[node]; }

    // Semi-splays the tree at the leaf of `symbol` after it was coded.
    void Splay(int symbol);

private:
    uint16_t left_[kInternalCount + 1];
    uint16_t right_[kInternalCount + 1];
    uint16_t up_[kLastNode + 1];
};

}  // namespace zorva::i18n
