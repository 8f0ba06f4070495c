#pragma once
// Shared cairo plumbing: owned surfaces, colours and the paths every painter uses.
#include <cairo.h>

#include <memory>
#include <string>

namespace assetgen {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::shared_ptr<cairo_surface_t>;

// A transparent ARGB32 surface of w × h pixels.
Surface makeSurface(int w, int h);
int width(const Surface& s);
int height(const Surface& s);

// Owns a cairo context for the lifetime of one drawing.
class Painter {
public:
    explicit Painter(const Surface& s);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;
    cairo_t* operator*() const { return m_cr; }
    cairo_t* get() const { return m_cr; }

private:
    cairo_t* m_cr;
};

struct Rgb {
    double r, g, b;
};
Rgb mix(Rgb a, Rgb b, double t);
Rgb lighten(Rgb c, double t);  // towards white
Rgb darken(Rgb c, double t);   // towards black
Rgb rgb255(int r, int g, int b);
void setColor(cairo_t* cr, Rgb c, double alpha = 1.0);
void addStop(cairo_pattern_t* p, double offset, Rgb c, double alpha = 1.0);

// Paths (they only build the path; the caller fills or strokes).
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation);
void polygonPath(cairo_t* cr, double cx, double cy, double r, int sides, double rotation);

// Bold outlined text centred at (cx, cy): a dark outline, then the fill (a vertical gradient from
// top to bottom colour). Uses the bold sans face found through fontconfig.
void outlinedText(cairo_t* cr, const std::string& text, double cx, double cy, double size, Rgb top,
                  Rgb bottom, Rgb outline, double outlineWidth);
// Plain text centred at (cx, cy).
void plainText(cairo_t* cr, const std::string& text, double cx, double cy, double size, Rgb color,
               double alpha = 1.0, bool bold = true);

// A soft round glow of colour c, opaque at the centre, fading to nothing at radius r.
void radialGlow(cairo_t* cr, double cx, double cy, double r, Rgb c, double alpha);

constexpr double kPi = 3.14159265358979323846;

// A small deterministic generator (xorshift), so every picture is the same on every build.
class Random {
public:
    explicit Random(unsigned int seed) : m_state(seed * 2654435761u + 1u) {}
    unsigned int next();
    double uniform();  // [0, 1)
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }

private:
    unsigned int m_state;
};

}  // namespace assetgen
