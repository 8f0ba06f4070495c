#pragma once
// The easing curves of layout timelines: Robert Penner's families in their in, out and in-out forms,
// on a normalised time. A layout names one as "linear", "instant" or family + form ("quadIn",
// "sineInOut", "backOut", "bounceOut", "elasticOut", ...; see docs/layout-format.md).
#include <string>

namespace engine {

enum class EasingCurve {
    Linear,
    Instant,
    Quad,
    Cubic,
    Quart,
    Quint,
    Sine,
    Expo,
    Circ,
    Elastic,
    Back,
    Bounce
};
enum class EasingMode { In, Out, InOut };

struct LayoutEasing {
    EasingCurve curve = EasingCurve::Linear;
    EasingMode mode = EasingMode::In;

    // The eased fraction of the way at `t` (0..1, clamped). Every curve gives exactly 0 at 0 and 1 at
    // 1; back and elastic overshoot in between. Instant stays at 0 until t reaches 1.
    float apply(float t) const;

    // False (and `out` untouched) for a name the format does not define.
    static bool fromName(const std::string& name, LayoutEasing& out);
    std::string name() const;

    bool operator==(const LayoutEasing& o) const { return curve == o.curve && mode == o.mode; }
};

}  // namespace engine
