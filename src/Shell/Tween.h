#pragma once
// Easing curves after Robert Penner's equations. Every curve takes t (time elapsed), b (start value),
// c (total change) and d (duration) and gives the value at t; the elastic curves also take an
// amplitude a and a period p, the back curves an overshoot s (0 picks each curve's usual constant).
// The arithmetic is done in double precision and the result converted to float.

// Both enumerations are fixed to int: a type or an ease outside them is a real input (it gives 0).
enum TweenType : int {
    TweenLinear = 0,
    TweenQuadratic = 1,
    TweenCubic = 2,
    TweenQuartic = 3,
    TweenQuintic = 4,
    TweenSinusoidal = 5,
    TweenExponential = 6,
    TweenCircular = 7,
    TweenElastic = 8,
    TweenBack = 9,
    TweenBounce = 10,
};

enum TweenEaseType : int {
    TweenEaseIn = 0,
    TweenEaseOut = 1,
    TweenEaseInOut = 2,
};

class Tween {
public:
    Tween() = default;
    Tween(TweenType type, TweenEaseType ease) : m_type(type), m_ease(ease) {}
    virtual ~Tween() = default;

    // A new tween owned by the caller.
    static Tween* tweenWithTypeEaseType(TweenType type, TweenEaseType ease);

    TweenType getTweenType() const { return m_type; }
    void setTweenType(TweenType type) { m_type = type; }
    TweenEaseType getTweenEaseType() const { return m_ease; }
    void setTweenEaseType(TweenEaseType ease) { m_ease = ease; }

    // The curve of this tween's type and ease; 0 for a type or ease outside the enumerations.
    float evaluate(float t, float b, float c, float d, float a = 0, float p = 0, float s = 0) const;

    // One family by this tween's ease; 0 for an ease outside the enumeration.
    float Quadratic(float t, float b, float c, float d) const;
    float Cubic(float t, float b, float c, float d) const;
    float Quartic(float t, float b, float c, float d) const;
    float Quintic(float t, float b, float c, float d) const;
    float Sinusoidal(float t, float b, float c, float d) const;
    float Exponential(float t, float b, float c, float d) const;
    float Circular(float t, float b, float c, float d) const;
    float Elastic(float t, float b, float c, float d, float a = 0, float p = 0) const;
    float Back(float t, float b, float c, float d, float s = 0) const;
    float Bounce(float t, float b, float c, float d) const;

    static float Linear(float t, float b, float c, float d);

    static float QuadraticIn(float t, float b, float c, float d);
    static float QuadraticOut(float t, float b, float c, float d);
    static float QuadraticInOut(float t, float b, float c, float d);
    static float CubicIn(float t, float b, float c, float d);
    static float CubicOut(float t, float b, float c, float d);
    static float CubicInOut(float t, float b, float c, float d);
    static float QuarticIn(float t, float b, float c, float d);
    static float QuarticOut(float t, float b, float c, float d);
    static float QuarticInOut(float t, float b, float c, float d);
    static float QuinticIn(float t, float b, float c, float d);
    static float QuinticOut(float t, float b, float c, float d);
    static float QuinticInOut(float t, float b, float c, float d);
    static float SinusoidalIn(float t, float b, float c, float d);
    static float SinusoidalOut(float t, float b, float c, float d);
    static float SinusoidalInOut(float t, float b, float c, float d);
    static float ExponentialIn(float t, float b, float c, float d);
    static float ExponentialOut(float t, float b, float c, float d);
    static float ExponentialInOut(float t, float b, float c, float d);
    static float CircularIn(float t, float b, float c, float d);
    static float CircularOut(float t, float b, float c, float d);
    static float CircularInOut(float t, float b, float c, float d);
    static float ElasticIn(float t, float b, float c, float d, float a = 0, float p = 0);
    static float ElasticOut(float t, float b, float c, float d, float a = 0, float p = 0);
    static float ElasticInOut(float t, float b, float c, float d, float a = 0, float p = 0);
    static float BackIn(float t, float b, float c, float d, float s = 0);
    static float BackOut(float t, float b, float c, float d, float s = 0);
    static float BackInOut(float t, float b, float c, float d, float s = 0);
    static float BounceIn(float t, float b, float c, float d);
    static float BounceOut(float t, float b, float c, float d);
    static float BounceInOut(float t, float b, float c, float d);

private:
    TweenType m_type = TweenLinear;
    TweenEaseType m_ease = TweenEaseIn;
};
