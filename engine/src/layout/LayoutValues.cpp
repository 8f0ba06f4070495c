/*
 * Parses the text of layout values into numbers, flags and geometry. The number parsers trim the
 * text and demand that the rest of it be used up; the composite parsers split at commas and hand
 * each part to them, so " 3 , 4 " is a good point. A refused text returns false and leaves the
 * caller's out unchanged, which lets callers keep a default or an earlier value.
 */
#include "layout/LayoutValues.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

namespace engine {
namespace layout {
namespace {

// A fixed set of characters, unlike std::isspace, which depends on the locale and is undefined for
// negative char values.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string trimmed(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isSpace(text[begin])) ++begin;
    while (end > begin && isSpace(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// Splits at commas; every part must be a number.
bool parseFloats(const std::string& text, std::vector<float>& out, size_t count) {
    out.clear();
    size_t start = 0;
    // Goes round once more than there are commas. "320,610" gives "320" and then "610"; "1,2,"
    // ends with an empty part, which parseFloat refuses.
    for (;;) {
        size_t comma = text.find(',', start);
        float value = 0;
        if (!parseFloat(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start),
                        value)) {
            return false;
        }
        out.push_back(value);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    // The count is tested last, so "1,2,3" parses in full and is then refused where two numbers
    // are wanted.
    return out.size() == count;
}

}  // namespace

bool parseFloat(const std::string& text, float& out) {
    std::string t = trimmed(text);
    if (t.empty()) return false;
    const char* first = t.data();
    const char* last = t.data() + t.size();
    if (*first == '+') ++first;  // from_chars refuses a leading plus that people do write
    float value = 0;
    auto result = std::from_chars(first, last, value, std::chars_format::general);
    // The pointer test refuses trailing characters such as "12px". from_chars accepts "inf" and
    // "nan", so isfinite has to turn them away.
    if (result.ec != std::errc() || result.ptr != last || !std::isfinite(value)) return false;
    out = value;
    return true;
}

// Reads base ten only. "3.0" fails because reading stops at the dot, and a number too large for
// int fails through result.ec.
bool parseInt(const std::string& text, int& out) {
    std::string t = trimmed(text);
    if (t.empty()) return false;
    const char* first = t.data();
    const char* last = t.data() + t.size();
    if (*first == '+') ++first;
    int value = 0;
    auto result = std::from_chars(first, last, value);
    if (result.ec != std::errc() || result.ptr != last) return false;
    out = value;
    return true;
}

// Goes through int so that 256 is refused instead of wrapping to 0.
bool parseByte(const std::string& text, uint8_t& out) {
    int value = 0;
    if (!parseInt(text, value) || value < 0 || value > 255) return false;
    out = static_cast<uint8_t>(value);
    return true;
}

// The words are case-sensitive: "True" and "yes" are refused.
bool parseBool(const std::string& text, bool& out) {
    std::string t = trimmed(text);
    if (t == "true" || t == "1") {
        out = true;
        return true;
    }
    if (t == "false" || t == "0") {
        out = false;
        return true;
    }
    return false;
}

bool parsePoint(const std::string& text, Point& out) {
    std::vector<float> v;
    if (!parseFloats(text, v, 2)) return false;
    out = Point(v[0], v[1]);
    return true;
}

bool parseSize(const std::string& text, Size& out) {
    std::vector<float> v;
    if (!parseFloats(text, v, 2) || v[0] < 0 || v[1] < 0) return false;
    out = Size(v[0], v[1]);
    return true;
}

bool parseScale(const std::string& text, Point& out) {
    // The comma picks the form: "2" gives (2, 2) and "2,3" gives (2, 3), while "2," goes to
    // parsePoint and fails.
    if (text.find(',') == std::string::npos) {
        float s = 0;
        if (!parseFloat(text, s)) return false;
        out = Point(s, s);
        return true;
    }
    return parsePoint(text, out);
}

bool parseColor(const std::string& text, Color3B& out) {
    uint8_t rgb[3];
    size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        size_t comma = text.find(',', start);
        // The first two parts must be followed by a comma and the third must not. "1,2" fails at i
        // = 1, and "1,2,3,4" at i = 2.
        if ((i < 2) != (comma != std::string::npos)) return false;
        std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!parseByte(part, rgb[i])) return false;
        // On the last pass comma is npos and this wraps to 0, which does no harm because the loop
        // ends.
        start = comma + 1;
    }
    out = Color3B(rgb[0], rgb[1], rgb[2]);
    return true;
}

bool parseRect(const std::string& text, Rect& out) {
    std::vector<float> v;
    // Only the width and height are limited; x and y may be negative.
    if (!parseFloats(text, v, 4) || v[2] < 0 || v[3] < 0) return false;
    out = Rect(v[0], v[1], v[2], v[3]);
    return true;
}

bool parseAlignment(const std::string& text, int& out) {
    std::string t = trimmed(text);
    // Horizontal and vertical words share the same numbers, so the parser cannot tell whether a
    // word suits the axis it is used for.
    if (t == "left" || t == "top") {
        out = 0;
    } else if (t == "center") {
        out = 1;
    } else if (t == "right" || t == "bottom") {
        out = 2;
    } else {
        return false;
    }
    return true;
}

}  // namespace layout
}  // namespace engine
