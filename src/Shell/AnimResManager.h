#pragma once
// Turns numbered sprite frames ("<name>.swf/0000", "…/0001", …) into frame animations, cached by name
// in the engine's animation cache.
#include <string>

namespace engine {
class Animation;
}

class AnimResManager {
public:
    static constexpr float kFrameDelay = 0.04f;

    static AnimResManager* getInstance();

    // The cached animation, or a new one of the frames found up to the first missing number (an
    // animation without frames if the first is missing), cached under `name`.
    engine::Animation* getAnimationByName(const std::string& name);
    void clearAnimationChacheByName(const std::string& name);

private:
    AnimResManager() = default;
};
