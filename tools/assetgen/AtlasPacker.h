#pragma once
// Packs frames into one atlas picture: transparent borders trimmed, identical frames stored once,
// rows of frames (shelves) filled left to right. The atlas is `side` wide and as tall as it needs.
#include <string>
#include <vector>

#include "Canvas.h"

namespace assetgen {

struct PackedFrame {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;  // in the atlas, y from the top
    int offsetX = 0, offsetY = 0;             // trimmed centre minus source centre, y up
    int sourceWidth = 0, sourceHeight = 0;
};

struct Atlas {
    Surface picture;
    std::vector<PackedFrame> frames;  // in the order they were added
};

class AtlasPacker {
public:
    static constexpr int kMaxSide = 2048;

    // `side` bounds both the width (which the atlas always has) and the height.
    explicit AtlasPacker(int side = kMaxSide) : m_side(side) {}

    void add(const std::string& name, const Surface& frame);
    // False when the frames do not fit in side × side.
    bool pack(Atlas& out, std::string& error) const;

private:
    struct Entry {
        std::string name;
        Surface frame;
    };
    int m_side;
    std::vector<Entry> m_entries;
};

}  // namespace assetgen
