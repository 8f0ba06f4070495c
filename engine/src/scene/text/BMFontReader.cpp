/*
 * Turns descriptor text into BMFontData and answers glyph and kerning lookups on it. parseBMFont()
 * resets the output, splits each line into a tag and key-value pairs, and stores what it needs by
 * tag. Faults in the common or page lines end the parse with a message, while an unusable char or
 * kerning line is skipped by itself. Checks that depend on the whole text run after the last line,
 * so page lines may follow the char lines that refer to them.
 */
#include "scene/text/BMFontReader.h"

#include <cstdlib>
#include <map>
#include <sstream>

namespace engine::text {

namespace {

// One descriptor line: the tag, then key=value pairs; a value in double quotes may hold spaces.
struct Line {
    std::string tag;
    std::map<std::string, std::string> values;

    bool has(const std::string& key) const { return values.count(key) != 0; }
    // The fallback covers an absent or empty value; text that does not start with a number comes
    // out as 0 through strtol.
    int integer(const std::string& key, int fallback = 0) const {
        auto it = values.find(key);
        if (it == values.end() || it->second.empty()) return fallback;
        return static_cast<int>(std::strtol(it->second.c_str(), nullptr, 10));
    }
    std::string string(const std::string& key) const {
        auto it = values.find(key);
        return it == values.end() ? std::string() : it->second;
    }
};

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// One index moves through the text, and each round of the main loop consumes at least one
// character, so it ends on malformed input too. A carriage return counts as blank, which keeps a
// CRLF ending out of an unquoted last value.
Line splitLine(const std::string& text) {
    Line line;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && isBlank(text[i])) ++i;
    while (i < n && !isBlank(text[i])) line.tag.push_back(text[i++]);
    while (i < n) {
        while (i < n && isBlank(text[i])) ++i;
        std::string key;
        while (i < n && !isBlank(text[i]) && text[i] != '=') key.push_back(text[i++]);
        std::string value;
        if (i < n && text[i] == '=') {
            ++i;
            if (i < n && text[i] == '"') {
                ++i;
                while (i < n && text[i] != '"') value.push_back(text[i++]);
                if (i < n) ++i;
            } else {
                while (i < n && !isBlank(text[i])) value.push_back(text[i++]);
            }
        }
        // A key without = is kept with an empty value, and a repeated key takes its last value. A
        // stray = yields an empty key and is dropped.
        if (!key.empty()) line.values[key] = value;
    }
    return line;
}

// The order of the pair matters: first fills the high 32 bits, so (0x41, 0x56) gives 0x4100000056,
// distinct from the key of (0x56, 0x41).
uint64_t pairKey(char32_t first, char32_t second) {
    return (static_cast<uint64_t>(first) << 32) | second;
}

}  // namespace

int BMFontData::kerning(char32_t first, char32_t second) const {
    if (kernings.empty()) return 0;
    auto it = kernings.find(pairKey(first, second));
    return it == kernings.end() ? 0 : it->second;
}

// The pointer leads into the map, so it is good only until the data is parsed into again or
// destroyed.
const BMFontGlyph* BMFontData::glyph(char32_t cp) const {
    auto it = glyphs.find(cp);
    return it == glyphs.end() ? nullptr : &it->second;
}

bool parseBMFont(const std::string& text, BMFontData& out, std::string& error) {
    // A failed parse can leave this partly filled, so the contents count only after a true result.
    out = BMFontData();
    bool sawCommon = false;
    // Stays -1 while no count is known, because the key is absent or no common line has come yet.
    int pageCount = -1;
    std::istringstream stream(text);
    std::string raw;
    int lineNumber = 0;
    while (std::getline(stream, raw)) {
        ++lineNumber;
        Line line = splitLine(raw);
        if (line.tag == "info") {
            out.face = line.string("face");
            out.size = line.integer("size");
        } else if (line.tag == "common") {
            sawCommon = true;
            out.lineHeight = line.integer("lineHeight");
            out.base = line.integer("base");
            pageCount = line.integer("pages", -1);
            if (out.lineHeight <= 0) {
                error = "line " + std::to_string(lineNumber) + ": lineHeight must be positive";
                return false;
            }
            // The count bounds the page ids; a descriptor without it gets as many as it names.
            if (pageCount > 256) {
                error = "line " + std::to_string(lineNumber) + ": too many pages";
                return false;
            }
        } else if (line.tag == "page") {
            int id = line.integer("id", -1);
            std::string file = line.string("file");
            // With pages=2 only ids 0 and 1 pass; without a count the limit is 255, which also
            // bounds the resize below.
            if (id < 0 || id > 255 || (pageCount >= 0 && id >= pageCount)) {
                error = "line " + std::to_string(lineNumber) + ": page id out of range";
                return false;
            }
            if (file.empty()) {
                error = "line " + std::to_string(lineNumber) + ": page without a file";
                return false;
            }
            // Page ids may come in any order; gaps hold empty names until their own line fills
            // them.
            if (out.pages.size() <= static_cast<std::size_t>(id)) out.pages.resize(id + 1);
            out.pages[id] = file;
        } else if (line.tag == "char") {
            // A missing id would otherwise parse as 0 and be stored as code point 0.
            if (!line.has("id")) continue;
            long id = std::strtol(line.string("id").c_str(), nullptr, 10);
            BMFontGlyph g;
            g.x = line.integer("x");
            g.y = line.integer("y");
            g.width = line.integer("width");
            g.height = line.integer("height");
            g.xOffset = line.integer("xoffset");
            g.yOffset = line.integer("yoffset");
            g.xAdvance = line.integer("xadvance");
            g.page = line.integer("page");
            // A glyph that cannot be drawn is dropped alone; the rest of the font stays usable.
            if (id < 0 || id > 0x10FFFF || g.width < 0 || g.height < 0 || g.x < 0 || g.y < 0 || g.page < 0)
                continue;
            // A later line for the same code point replaces the earlier glyph.
            out.glyphs[static_cast<char32_t>(id)] = g;
        } else if (line.tag == "kerning") {
            long first = std::strtol(line.string("first").c_str(), nullptr, 10);
            long second = std::strtol(line.string("second").c_str(), nullptr, 10);
            // The range is checked while the values are still signed, as the cast would turn a
            // negative one into a huge code point.
            if (first < 0 || second < 0 || first > 0x10FFFF || second > 0x10FFFF) continue;
            out.kernings[pairKey(static_cast<char32_t>(first), static_cast<char32_t>(second))] =
                line.integer("amount");
        }
    }
    if (!sawCommon) {
        error = "no common line";
        return false;
    }
    if (out.pages.empty()) {
        error = "no page";
        return false;
    }
    // If only page 1 was named, page 0 is still empty here and the font is refused.
    for (std::size_t i = 0; i < out.pages.size(); ++i) {
        if (out.pages[i].empty()) {
            error = "page " + std::to_string(i) + " is not named";
            return false;
        }
    }
    // Drops glyphs whose page never came. erase() returns the next iterator, so the loop steps
    // forward itself only when nothing was removed.
    for (auto it = out.glyphs.begin(); it != out.glyphs.end();) {
        if (static_cast<std::size_t>(it->second.page) >= out.pages.size()) {
            it = out.glyphs.erase(it);
        } else {
            ++it;
        }
    }
    return true;
}

}  // namespace engine::text
