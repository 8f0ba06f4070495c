/*
 * Computes eased values in three stages: evaluate picks a curve family by type, the family picks
 * its In, Out or InOut form by ease, and a static function does the arithmetic. The curves keep no
 * state; a Tween holds only the two selectors, so one object can serve several animations. Time is
 * not clamped and d is a divisor, so callers pass a nonzero d and normally keep t between 0 and d.
 * In the notes below, values are given for b = 0 as fractions of c.
 */
#include "Shell/Tween.h"

#include <cmath>

namespace {

const double kPi = 3.14159265358979323846;
// With this factor BackIn dips to about -0.1 c, near 42% of the duration, before it heads for the
// end value.
const double kDefaultOvershoot = 1.70158;

float toFloat(double value) {
    return static_cast<float>(value);
}

// Picks one of the three forms by ease; an ease outside the enumeration gives 0.
template <typename In, typename Out, typename InOut>
float byEase(TweenEaseType ease, In in, Out out, InOut inOut) {
    // The forms arrive as callables rather than values, so only the selected curve is computed.
    switch (ease) {
        case TweenEaseIn: return in();
        case TweenEaseOut: return out();
        case TweenEaseInOut: return inOut();
    }
    return 0;
}

// The shift of the elastic sine, and the amplitude it implies.
void elasticShape(double c, double& a, double p, double& shift) {
    // An amplitude below |c| would push c / a outside the domain of asin and give NaN, so it is
    // replaced by c with a quarter-period shift, where the sine is at its peak. Otherwise the
    // shift solves a * sin(shift * 2π / p) = c: a = 2 and c = 1 give asin(0.5) = π / 6, a shift of
    // p / 12. Both cases make the wave meet the end value exactly.
    if (a == 0 || a < std::fabs(c)) {
        a = c;
        shift = p / 4;
    } else {
        shift = p / (2 * kPi) * std::asin(c / a);
    }
}

}  // namespace

Tween* Tween::tweenWithTypeEaseType(TweenType type, TweenEaseType ease) {
    return new Tween(type, ease);
}

// Only the elastic family receives a and p, and only the back family s. Linear ignores the ease,
// so even an ease outside the enumeration gives a normal line there.
float Tween::evaluate(float t, float b, float c, float d, float a, float p, float s) const {
    switch (m_type) {
        case TweenLinear: return Linear(t, b, c, d);
        case TweenQuadratic: return Quadratic(t, b, c, d);
        case TweenCubic: return Cubic(t, b, c, d);
        case TweenQuartic: return Quartic(t, b, c, d);
        case TweenQuintic: return Quintic(t, b, c, d);
        case TweenSinusoidal: return Sinusoidal(t, b, c, d);
        case TweenExponential: return Exponential(t, b, c, d);
        case TweenCircular: return Circular(t, b, c, d);
        case TweenElastic: return Elastic(t, b, c, d, a, p);
        case TweenBack: return Back(t, b, c, d, s);
        case TweenBounce: return Bounce(t, b, c, d);
    }
    return 0;
}

// Token pasting ties each family to its three static curves by name: Quadratic calls QuadraticIn,
// QuadraticOut or QuadraticInOut. Elastic and Back are written out below because they forward
// extra parameters.
#define TWEEN_FAMILY(Name)                                                                       \
    float Tween::Name(float t, float b, float c, float d) const {                                \
        return byEase(                                                                           \
            m_ease, [&] { return Name##In(t, b, c, d); }, [&] { return Name##Out(t, b, c, d); }, \
            [&] { return Name##InOut(t, b, c, d); });                                            \
    }
TWEEN_FAMILY(Quadratic)
TWEEN_FAMILY(Cubic)
TWEEN_FAMILY(Quartic)
TWEEN_FAMILY(Quintic)
TWEEN_FAMILY(Sinusoidal)
TWEEN_FAMILY(Exponential)
TWEEN_FAMILY(Circular)
TWEEN_FAMILY(Bounce)
#undef TWEEN_FAMILY

float Tween::Elastic(float t, float b, float c, float d, float a, float p) const {
    return byEase(
        m_ease, [&] { return ElasticIn(t, b, c, d, a, p); }, [&] { return ElasticOut(t, b, c, d, a, p); },
        [&] { return ElasticInOut(t, b, c, d, a, p); });
}

float Tween::Back(float t, float b, float c, float d, float s) const {
    return byEase(
        m_ease, [&] { return BackIn(t, b, c, d, s); }, [&] { return BackOut(t, b, c, d, s); },
        [&] { return BackInOut(t, b, c, d, s); });
}

float Tween::Linear(float t, float b, float c, float d) {
    return toFloat(double(c) * t / d + b);
}

float Tween::QuadraticIn(float t, float b, float c, float d) {
    double x = double(t) / d;
    return toFloat(c * x * x + b);
}

float Tween::QuadraticOut(float t, float b, float c, float d) {
    double x = double(t) / d;
    return toFloat(-c * x * (x - 2) + b);
}

// Here x runs from 0 to 2, one unit per half. At x = 1 the first half ends at c / 2; the second
// restarts at x = 0, where -c / 2 * (0 - 1) is also c / 2, so the halves join.
float Tween::QuadraticInOut(float t, float b, float c, float d) {
    double x = double(t) / (d / 2.0);
    if (x < 1) return toFloat(c / 2.0 * x * x + b);
    x -= 1;
    return toFloat(-c / 2.0 * (x * (x - 2) - 1) + b);
}

float Tween::CubicIn(float t, float b, float c, float d) {
    double x = double(t) / d;
    return toFloat(c * x * x * x + b);
}

// Shifting x to run from -1 to 0 turns the ease-in cube into an ease-out: halfway, x = -0.5 gives
// -0.125 + 1 = 0.875 c.
float Tween::CubicOut(float t, float b, float c, float d) {
    double x = double(t) / d - 1;
    return toFloat(c * (x * x * x + 1) + b);
}

float Tween::CubicInOut(float t, float b, float c, float d) {
    double x = double(t) / (d / 2.0);
    if (x < 1) return toFloat(c / 2.0 * x * x * x + b);
    x -= 2;
    return toFloat(c / 2.0 * (x * x * x + 2) + b);
}

float Tween::QuarticIn(float t, float b, float c, float d) {
    double x = double(t) / d;
    return toFloat(c * x * x * x * x + b);
}

// An even power loses the sign of the shifted x, so the factor is -c and 1 is subtracted; the
// cubic and quintic forms keep the sign and add 1 instead.
float Tween::QuarticOut(float t, float b, float c, float d) {
    double x = double(t) / d - 1;
    return toFloat(-c * (x * x * x * x - 1) + b);
}

float Tween::QuarticInOut(float t, float b, float c, float d) {
    double x = double(t) / (d / 2.0);
    if (x < 1) return toFloat(c / 2.0 * x * x * x * x + b);
    x -= 2;
    return toFloat(-c / 2.0 * (x * x * x * x - 2) + b);
}

float Tween::QuinticIn(float t, float b, float c, float d) {
    double x = double(t) / d;
    return toFloat(c * x * x * x * x * x + b);
}

float Tween::QuinticOut(float t, float b, float c, float d) {
    double x = double(t) / d - 1;
    return toFloat(c * (x * x * x * x * x + 1) + b);
}

// Both halves meet at c / 2: x = 1 gives c / 2 * 1 from the first formula, and the shifted x = -1
// gives c / 2 * (-1 + 2) from the second.
float Tween::QuinticInOut(float t, float b, float c, float d) {
    double x = double(t) / (d / 2.0);
    if (x < 1) return toFloat(c / 2.0 * x * x * x * x * x + b);
    x -= 2;
    return toFloat(c / 2.0 * (x * x * x * x * x + 2) + b);
}

float Tween::SinusoidalIn(float t, float b, float c, float d) {
    return toFloat(-c * std::cos(double(t) / d * (kPi / 2)) + c + b);
}

float Tween::SinusoidalOut(float t, float b, float c, float d) {
    return toFloat(c * std::sin(double(t) / d * (kPi / 2)) + b);
}

// Half a cosine wave: cos - 1 goes from 0 to -2, and the factor -c / 2 turns that into 0 to c.
float Tween::SinusoidalInOut(float t, float b, float c, float d) {
    return toFloat(-c / 2.0 * (std::cos(kPi * t / d) - 1) + b);
}

float Tween::ExponentialIn(float t, float b, float c, float d) {
    // The power never reaches 0: at t = 0 it would still add 2^-10, about 0.001 c, so the start is
    // returned exactly. ExponentialOut guards its end for the same reason, and ExponentialInOut
    // guards both.
    if (t == 0) return b;
    return toFloat(c * std::pow(2.0, 10 * (double(t) / d - 1)) + b);
}

float Tween::ExponentialOut(float t, float b, float c, float d) {
    if (t == d) return toFloat(double(b) + c);
    return toFloat(c * (-std::pow(2.0, -10 * double(t) / d) + 1) + b);
}

float Tween::ExponentialInOut(float t, float b, float c, float d) {
    if (t == 0) return b;
    if (t == d) return toFloat(double(b) + c);
    double x = double(t) / (d / 2.0);
    if (x < 1) return toFloat(c / 2.0 * std::pow(2.0, 10 * (x - 1)) + b);
    x -= 1;
    return toFloat(c / 2.0 * (-std::pow(2.0, -10 * x) + 2) + b);
}

// A t beyond d makes the root's argument negative and the result NaN, whereas the polynomial
// curves merely extrapolate.
float Tween::CircularIn(float t, float b, float c, float d) {
    double x = double(t) / d;
    return toFloat(-c * (std::sqrt(1 - x * x) - 1) + b);
}

float Tween::CircularOut(float t, float b, float c, float d) {
    double x = double(t) / d - 1;
    return toFloat(c * std::sqrt(1 - x * x) + b);
}

float Tween::CircularInOut(float t, float b, float c, float d) {
    double x = double(t) / (d / 2.0);
    if (x < 1) return toFloat(-c / 2.0 * (std::sqrt(1 - x * x) - 1) + b);
    x -= 2;
    return toFloat(c / 2.0 * (std::sqrt(1 - x * x) + 1) + b);
}

float Tween::ElasticIn(float t, float b, float c, float d, float a, float p) {
    if (t == 0) return b;
    double x = double(t) / d;
    if (x == 1) return toFloat(double(b) + c);
    // A period of 0 selects 0.3 d, which fits about 3.3 oscillations into the duration. A nonzero
    // period is in the same unit as t and d.
    double period = p == 0 ? d * 0.3 : p;
    double amplitude = a, shift = 0;
    elasticShape(c, amplitude, period, shift);
    x -= 1;
    return toFloat(-(amplitude * std::pow(2.0, 10 * x) * std::sin((x * d - shift) * (2 * kPi) / period)) + b);
}

float Tween::ElasticOut(float t, float b, float c, float d, float a, float p) {
    if (t == 0) return b;
    double x = double(t) / d;
    if (x == 1) return toFloat(double(b) + c);
    double period = p == 0 ? d * 0.3 : p;
    double amplitude = a, shift = 0;
    elasticShape(c, amplitude, period, shift);
    // The wave decays around c + b. At x = 0 the shift makes the sine term equal -c, which cancels
    // c and starts the curve at b.
    return toFloat(amplitude * std::pow(2.0, -10 * x) * std::sin((x * d - shift) * (2 * kPi) / period) + c +
                   b);
}

float Tween::ElasticInOut(float t, float b, float c, float d, float a, float p) {
    if (t == 0) return b;
    double x = double(t) / (d / 2.0);
    if (x == 2) return toFloat(double(b) + c);
    // The period is longer than in the one-sided curves because x * d now spans 2 d, from -d to d.
    double period = p == 0 ? d * 0.45 : p;
    double amplitude = a, shift = 0;
    elasticShape(c, amplitude, period, shift);
    x -= 1;
    double wave = std::sin((x * d - shift) * (2 * kPi) / period);
    // The wave grows before the midpoint and decays after it. At x = 0 the sine term is -c, so
    // both formulas approach c / 2 + b and the curve has no jump.
    if (x < 0) return toFloat(-0.5 * (amplitude * std::pow(2.0, 10 * x) * wave) + b);
    return toFloat(amplitude * std::pow(2.0, -10 * x) * wave * 0.5 + c + b);
}

float Tween::BackIn(float t, float b, float c, float d, float s) {
    // Because 0 selects the default, a caller cannot ask for a curve without overshoot by passing
    // 0; CubicIn is that curve.
    double overshoot = s == 0 ? kDefaultOvershoot : s;
    double x = double(t) / d;
    return toFloat(c * x * x * ((overshoot + 1) * x - overshoot) + b);
}

float Tween::BackOut(float t, float b, float c, float d, float s) {
    double overshoot = s == 0 ? kDefaultOvershoot : s;
    double x = double(t) / d - 1;
    return toFloat(c * (x * x * ((overshoot + 1) * x + overshoot) + 1) + b);
}

float Tween::BackInOut(float t, float b, float c, float d, float s) {
    // Each half is scaled by c / 2, which would halve the visible overshoot. The factor 1.525
    // raises the default to about 2.595, keeping the dip near -0.1 c.
    double overshoot = (s == 0 ? kDefaultOvershoot : s) * 1.525;
    double x = double(t) / (d / 2.0);
    if (x < 1) return toFloat(c / 2.0 * (x * x * ((overshoot + 1) * x - overshoot)) + b);
    x -= 2;
    return toFloat(c / 2.0 * (x * x * ((overshoot + 1) * x + overshoot) + 2) + b);
}

float Tween::BounceOut(float t, float b, float c, float d) {
    double x = double(t) / d;
    if (x < 1 / 2.75) return toFloat(c * (7.5625 * x * x) + b);
    if (x < 2 / 2.75) {
        x -= 1.5 / 2.75;
        return toFloat(c * (7.5625 * x * x + 0.75) + b);
    }
    if (x < 2.5 / 2.75) {
        x -= 2.25 / 2.75;
        return toFloat(c * (7.5625 * x * x + 0.9375) + b);
    }
    x -= 2.625 / 2.75;
    return toFloat(c * (7.5625 * x * x + 0.984375) + b);
}

// BounceOut reversed in both time and value. The inner call starts from 0 so that b is added only
// once.
float Tween::BounceIn(float t, float b, float c, float d) {
    return toFloat(double(c) - BounceOut(d - t, 0, c, d) + b);
}

// Each half plays a full bounce at double speed and half height. At t = d / 2 the second branch
// takes BounceOut at 0 and gives c / 2 + b.
float Tween::BounceInOut(float t, float b, float c, float d) {
    if (t < d / 2) return toFloat(BounceIn(t * 2, 0, c, d) * 0.5 + b);
    return toFloat(BounceOut(t * 2 - d, 0, c, d) * 0.5 + c * 0.5 + b);
}
