/*
 * Turns a progress value into an eased one and translates between easing names and curve and mode
 * pairs. apply settles both ends itself and leaves what lies between to evaluate, which picks the
 * formula for the curve and then the variant for the mode. The formulas therefore assume a time
 * strictly between 0 and 1, and some of them miss 0 or 1 slightly at the ends. Parsing and
 * printing of names share one table, so a name that parses prints back the same.
 */
#include "engine/layout/LayoutEasing.h"

#include <cmath>

namespace engine {
namespace {

const double kPi = 3.14159265358979323846;

struct Family {
    const char* name;
    EasingCurve curve;
};
// The first half of each easing name; the second half is In, Out or InOut. No entry may be the
// beginning of another, because fromName stops at the first one that matches.
const Family kFamilies[] = {
    {"quad", EasingCurve::Quad},     {"cubic", EasingCurve::Cubic},     {"quart", EasingCurve::Quart},
    {"quint", EasingCurve::Quint},   {"sine", EasingCurve::Sine},       {"expo", EasingCurve::Expo},
    {"circ", EasingCurve::Circ},     {"elastic", EasingCurve::Elastic}, {"back", EasingCurve::Back},
    {"bounce", EasingCurve::Bounce},
};

double powerIn(double t, int n) {
    return std::pow(t, n);
}
double powerOut(double t, int n) {
    return 1 - std::pow(1 - t, n);
}
double powerInOut(double t, int n) {
    // The two halves meet at 0.5. For n = 2, t = 0.25 gives 2 * 0.0625 = 0.125 and t = 0.75 gives
    // 1 - 0.25 / 2 = 0.875.
    return t < 0.5 ? std::pow(2, n - 1) * std::pow(t, n) : 1 - std::pow(-2 * t + 2, n) / 2;
}

// Four parabolas of the same steepness, each touching 1 where it ends. The second has its low
// point of 0.75 at t = 1.5 / 2.75; half a step of 1 / 2.75 further on, k adds 0.25 and the value
// is 1 again.
double bounceOut(double t) {
    const double k = 7.5625;
    if (t < 1 / 2.75) return k * t * t;
    if (t < 2 / 2.75) {
        t -= 1.5 / 2.75;
        return k * t * t + 0.75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return k * t * t + 0.9375;
    }
    t -= 2.625 / 2.75;
    return k * t * t + 0.984375;
}

// Amplitude 1; the period is 0.3 of the time for in and out, 0.45 for in-out.
double elastic(double t, EasingMode mode) {
    if (mode == EasingMode::InOut) {
        const double p = 0.45;
        // A quarter period of shift puts the sine at -1 when u is 0, so both halves give 0.5 at t
        // = 0.5 and join without a jump.
        const double s = p / 4;
        double u = 2 * t - 1;
        if (u < 0) return -0.5 * std::pow(2, 10 * u) * std::sin((u - s) * 2 * kPi / p);
        return 0.5 * std::pow(2, -10 * u) * std::sin((u - s) * 2 * kPi / p) + 1;
    }
    const double p = 0.3;
    const double s = p / 4;
    if (mode == EasingMode::In) {
        double u = t - 1;
        return -std::pow(2, 10 * u) * std::sin((u - s) * 2 * kPi / p);
    }
    return std::pow(2, -10 * t) * std::sin((t - s) * 2 * kPi / p) + 1;
}

double back(double t, EasingMode mode) {
    double s = 1.70158;
    switch (mode) {
        // Dips below 0 before it rises: t = 0.5 gives 0.25 * (1.35079 - 1.70158), about -0.088.
        // The Out form passes 1 in the same way, so eased values must not be assumed to stay
        // within 0 and 1.
        case EasingMode::In: return t * t * ((s + 1) * t - s);
        case EasingMode::Out: {
            double u = t - 1;
            return u * u * ((s + 1) * u + s) + 1;
        }
        case EasingMode::InOut: {
            s *= 1.525;
            double u = 2 * t;
            if (u < 1) return 0.5 * (u * u * ((s + 1) * u - s));
            u -= 2;
            return 0.5 * (u * u * ((s + 1) * u + s) + 2);
        }
    }
    return t;
}

// The three values are worked out before the call, whichever is wanted, so each expression passed
// in has to be valid for the whole range of t.
double byMode(double in, double out, double inOut, EasingMode mode) {
    return mode == EasingMode::In ? in : mode == EasingMode::Out ? out : inOut;
}

double evaluate(double t, EasingCurve curve, EasingMode mode) {
    switch (curve) {
        case EasingCurve::Linear: return t;
        case EasingCurve::Instant: return 0;  // 1 is reached only at the end, handled by the caller
        case EasingCurve::Quad:
        case EasingCurve::Cubic:
        case EasingCurve::Quart:
        case EasingCurve::Quint: {
            // The exponent comes from the enum's order: Quad gives 2, Cubic 3. The four power
            // curves must stay consecutive in EasingCurve.
            int n = 2 + static_cast<int>(curve) - static_cast<int>(EasingCurve::Quad);
            return byMode(powerIn(t, n), powerOut(t, n), powerInOut(t, n), mode);
        }
        case EasingCurve::Sine:
            return byMode(1 - std::cos(t * kPi / 2), std::sin(t * kPi / 2), -(std::cos(kPi * t) - 1) / 2,
                          mode);
        case EasingCurve::Expo:
            return byMode(std::pow(2, 10 * t - 10), 1 - std::pow(2, -10 * t),
                          t < 0.5 ? std::pow(2, 20 * t - 10) / 2 : (2 - std::pow(2, -20 * t + 10)) / 2, mode);
        case EasingCurve::Circ:
            // The InOut form needs its condition: at t = 0.75 the first half would take the root
            // of 1 - 2.25, a negative number.
            return byMode(1 - std::sqrt(1 - t * t), std::sqrt(1 - (t - 1) * (t - 1)),
                          t < 0.5 ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                                  : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) / 2,
                          mode);
        case EasingCurve::Elastic: return elastic(t, mode);
        case EasingCurve::Back: return back(t, mode);
        case EasingCurve::Bounce:
            return byMode(1 - bounceOut(1 - t), bounceOut(t),
                          t < 0.5 ? (1 - bounceOut(1 - 2 * t)) / 2 : bounceOut(2 * t - 1) / 2 + 0.5, mode);
    }
    return t;
}

}  // namespace

// The test is written as a negation so that NaN also gives 0.
float LayoutEasing::apply(float t) const {
    // The ends are pinned so that a key's value is met exactly, whatever the curve's rounding.
    if (!(t > 0)) return 0;
    if (t >= 1) return 1;
    return static_cast<float>(evaluate(t, curve, mode));
}

// Case matters, and out is left untouched when the result is false. "quadInOut" matches "quad" and
// leaves "InOut" as the mode; a bare "quad" leaves nothing and is refused.
bool LayoutEasing::fromName(const std::string& name, LayoutEasing& out) {
    if (name == "linear") {
        out = LayoutEasing{EasingCurve::Linear, EasingMode::In};
        return true;
    }
    if (name == "instant") {
        out = LayoutEasing{EasingCurve::Instant, EasingMode::In};
        return true;
    }
    for (const Family& family : kFamilies) {
        size_t length = std::char_traits<char>::length(family.name);
        if (name.compare(0, length, family.name) != 0) continue;
        std::string form = name.substr(length);
        EasingMode mode;
        if (form == "In") {
            mode = EasingMode::In;
        } else if (form == "Out") {
            mode = EasingMode::Out;
        } else if (form == "InOut") {
            mode = EasingMode::InOut;
        } else {
            return false;
        }
        out = LayoutEasing{family.curve, mode};
        return true;
    }
    return false;
}

std::string LayoutEasing::name() const {
    if (curve == EasingCurve::Linear) return "linear";
    if (curve == EasingCurve::Instant) return "instant";
    for (const Family& family : kFamilies) {
        if (family.curve != curve) continue;
        return std::string(family.name) + (mode == EasingMode::In    ? "In"
                                           : mode == EasingMode::Out ? "Out"
                                                                     : "InOut");
    }
    // A curve outside the table is named as linear, in line with evaluate, which returns t
    // unchanged for it.
    return "linear";
}

}  // namespace engine
