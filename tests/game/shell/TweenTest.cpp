/*
 * Checks the easing formulas, which take the elapsed time, the start value, the change and the
 * duration, in that order. A Tween object picks its formula from the type and ease it was built
 * with, while the static functions are called directly. The tests cover the end points of each
 * form, known midpoints, the elastic amplitude and enum values outside their range.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Shell/Tween.h"

namespace {

TEST(Tween, LinearCountsUpInProportion) {
    EXPECT_FLOAT_EQ(Tween::Linear(0.5f, 0, 1296, 1), 648);
    Tween tween(TweenLinear, static_cast<TweenEaseType>(7));  // linear ignores the ease
    // The third argument is the change, not the end value: 100 + 400 * 0.25 = 200.
    EXPECT_FLOAT_EQ(tween.evaluate(0.25f, 100, 400, 1), 200);
}

TEST(Tween, EveryFormStartsAtTheStartAndEndsAtTheEnd) {
    // A negative change covers falling values as well: each form runs from 5 to 5 - 37.5 = -32.5.
    const float b = 5, c = -37.5f, d = 2;
    for (int type = TweenLinear; type <= TweenBounce; ++type) {
        for (int ease = TweenEaseIn; ease <= TweenEaseInOut; ++ease) {
            std::unique_ptr<Tween> tween(
                Tween::tweenWithTypeEaseType(static_cast<TweenType>(type), static_cast<TweenEaseType>(ease)));
            SCOPED_TRACE(testing::Message() << "type " << type << " ease " << ease);
            EXPECT_NEAR(tween->evaluate(0, b, c, d), b, 1e-4);
            EXPECT_NEAR(tween->evaluate(d, b, c, d), b + c, 1e-4);
        }
    }
}

TEST(Tween, MidpointsFollowThePublishedCurves) {
    struct Case {
        const char* name;
        float value;
        float expected;
    };
    // With start 0 and change and duration 1, each value is the bare curve. BackIn with s = 1
    // gives 0.25 * (2 * 0.5 - 1) = 0, and BounceIn mirrors BounceOut: 1 - 0.765625 = 0.234375.
    const Case cases[] = {
        {"QuadraticIn", Tween::QuadraticIn(0.5f, 0, 1, 1), 0.25f},
        {"CubicInOut", Tween::CubicInOut(0.25f, 0, 1, 1), 0.0625f},
        {"QuarticOut", Tween::QuarticOut(0.5f, 0, 1, 1), 0.9375f},
        {"QuinticInOut", Tween::QuinticInOut(0.75f, 0, 1, 1), 0.984375f},
        {"SinusoidalOut", Tween::SinusoidalOut(0.5f, 0, 1, 1), 0.7071068f},
        {"SinusoidalInOut", Tween::SinusoidalInOut(0.5f, 0, 1, 1), 0.5f},
        {"ExponentialIn", Tween::ExponentialIn(0.5f, 0, 1, 1), 0.03125f},
        {"CircularIn", Tween::CircularIn(0.5f, 0, 1, 1), 0.1339746f},
        {"BackIn", Tween::BackIn(0.5f, 0, 1, 1), -0.0876975f},
        {"BackIn s=1", Tween::BackIn(0.5f, 0, 1, 1, 1), 0.0f},
        {"BounceOut", Tween::BounceOut(0.5f, 0, 1, 1), 0.765625f},
        {"BounceIn", Tween::BounceIn(0.5f, 0, 1, 1), 0.234375f},
        {"ElasticOut", Tween::ElasticOut(0.5f, 0, 1, 1), 1.015625f},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.value, c.expected, 1e-5) << c.name;
}

TEST(Tween, TheElasticAmplitudeShiftsThePhaseWhenLargerThanTheChange) {
    // a = 2 > |c| = 1: the shift is p/(2π)·asin(1/2) = p/12, so at x - 1 = -0.5 the sine's argument is
    // (-0.5 - 1/30)·2π/0.4 and the value is −2·2^−5·sin(that).
    const double shift = 0.4 / 12.0;
    // The sine's argument comes to -8π/3, whose sine is about -0.866, so the expected value is
    // about 0.0541.
    const double expected = -(2 * std::pow(2.0, -5) * std::sin((-0.5 - shift) * 2 * 3.14159265358979 / 0.4));
    EXPECT_NEAR(Tween::ElasticIn(0.5f, 0, 1, 1, 2, 0.4f), expected, 1e-5);
}

TEST(Tween, AnInvalidTypeOrEaseGivesZero) {
    Tween back(TweenBack, static_cast<TweenEaseType>(3));
    // The result is 0, not the start value of 10.
    EXPECT_EQ(back.evaluate(0.5f, 10, 20, 1), 0);
    EXPECT_EQ(back.Back(0.5f, 10, 20, 1), 0);
    Tween unknown(static_cast<TweenType>(11), TweenEaseIn);
    EXPECT_EQ(unknown.evaluate(0.5f, 10, 20, 1), 0);
}

}  // namespace
