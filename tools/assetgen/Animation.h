#pragma once
// One named frame animation as the game's animation cache will see it: frames "<name>.swf/0000" …
#include <string>
#include <vector>

#include "Canvas.h"

namespace assetgen {

struct Animation {
    std::string name;
    int atlas = 1;  // 1 … 7: which "plist/animationN" holds its frames
    std::vector<Surface> frames;
};

// Builds `count` frames of w × h, calling draw(cr, frameIndex, phase) with phase = i / count.
template <typename Draw>
Animation makeAnimation(std::string name, int atlas, int count, int w, int h, Draw draw) {
    Animation a;
    a.name = std::move(name);
    a.atlas = atlas;
    for (int i = 0; i < count; ++i) {
        Surface s = makeSurface(w, h);
        {
            Painter p(s);
            draw(p.get(), i, static_cast<double>(i) / count);
        }
        cairo_surface_flush(s.get());
        a.frames.push_back(s);
    }
    return a;
}

std::string frameName(const std::string& animation, int index);

}  // namespace assetgen
