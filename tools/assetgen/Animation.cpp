/*
 * Names the frames that the cache looks up: "fish", 7 gives "fish.swf/0007".
 */
#include "Animation.h"

#include <cstdio>

namespace assetgen {

std::string frameName(const std::string& animation, int index) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".swf/%04d", index);
    return animation + suffix;
}

}  // namespace assetgen
