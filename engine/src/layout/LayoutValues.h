#pragma once
// Text forms of the layout format's values ("320,610", "255,230,120", "true"), shared by the loaders,
// the reader's timelines and the validator so that all three accept exactly the same spellings.
// Numbers are read without the C locale: a host that sets a decimal comma must not change a layout.
#include <cstdint>
#include <string>

#include "engine/base/Geometry.h"

namespace engine {
namespace layout {

bool parseFloat(const std::string& text, float& out);
bool parseInt(const std::string& text, int& out);
bool parseByte(const std::string& text, uint8_t& out);
bool parseBool(const std::string& text, bool& out);
// "x,y"
bool parsePoint(const std::string& text, Point& out);
// "w,h", neither negative
bool parseSize(const std::string& text, Size& out);
// "s" for both axes, or "x,y"
bool parseScale(const std::string& text, Point& out);
// "r,g,b", each 0..255
bool parseColor(const std::string& text, Color3B& out);
// "x,y,w,h", w and h not negative
bool parseRect(const std::string& text, Rect& out);
// left/top → 0, center → 1, right/bottom → 2
bool parseAlignment(const std::string& text, int& out);

}  // namespace layout
}  // namespace engine
