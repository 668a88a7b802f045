// i18n/splay_tree.cpp
#include "i18n/splay_tree.h"

namespace zorva::i18n {

void SplayTree::Reset()
{
    left_[0] = right_[0] = 0;
    up_[0] = up_[kRoot] = 0;
    for (int node = 2; node <= kLastNode; ++node) up_[node] = static_cast<uint16_t>(node / 2);
    for (int node = 1; node <= kInternalCount; ++node) {
        left_[node] = static_cast<uint16_t>(2 * node);
        right_[node] = static_cast<uint16_t>(2 * node + 1);
    }
}

void SplayTree::Splay(int symbol)
{
    int current = LeafOf(symbol);
    // Each round exchanges the current node with its parent's sibling and goes
    // on from the grandparent; it ends when the parent or the grandparent is
    // the root.
    while (current != kRoot) {
        const int parent = up_[current];
        if (parent == kRoot) break;
        const int grandparent = up_[parent];
        int uncle = left_[grandparent];
        if (parent == uncle) {
            uncle = right_[grandparent];
            right_[grandparent] = static_cast<uint16_t>(current);
        } else {
            left_[grandparent] = static_cast<uint16_t>(current);
        }
        if (current == left_[parent]) {
            left_[parent] = static_cast<uint16_t>(uncle);
        } else {
            right_[parent] = static_cast<uint16_t>(uncle);
        }
        up_[current] = static_cast<uint16_t>(grandparent);
        up_[uncle] = static_cast<uint16_t>(parent);
        current = grandparent;
    }
}

}  // namespace zorva::i18n
