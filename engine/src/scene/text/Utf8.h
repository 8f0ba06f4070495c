#pragma once
// UTF-8 to code points and back, for the text layouts. Malformed bytes become U+FFFD one byte at a
// time, so a broken string still lays out instead of vanishing.
#include <string>

namespace engine::text {

std::u32string decodeUtf8(const std::string& utf8);
std::string encodeUtf8(const std::u32string& codePoints);
void appendUtf8(std::string& out, char32_t codePoint);

}  // namespace engine::text
