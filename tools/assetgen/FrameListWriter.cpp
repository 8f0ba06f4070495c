/*
 * Turns a packed atlas into property list text: a metadata block with the texture's name and size,
 * then one dictionary per frame, keyed by frame name and in atlas order. The text is built in
 * memory and returned; nothing is written to disk here.
 */
#include "FrameListWriter.h"

namespace assetgen {

// Works one character at a time, so an ampersand it adds is not escaped again. Quotes pass
// through, which is fine in element text but would not be in an attribute.
static std::string escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += c;
        }
    }
    return out;
}

// The key goes out unescaped, so pass only plain literals.
static void integer(std::string& out, const char* key, int value) {
    out += "      <key>";
    out += key;
    out += "</key><integer>" + std::to_string(value) + "</integer>\n";
}

std::string frameListXml(const Atlas& atlas, const std::string& textureFileName) {
    std::string out;
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    out += "  <key>metadata</key>\n  <dict>\n";
    out += "    <key>format</key><integer>1</integer>\n";
    out += "    <key>texture</key><string>" + escape(textureFileName) + "</string>\n";
    out += "    <key>width</key><integer>" + std::to_string(width(atlas.picture)) + "</integer>\n";
    out += "    <key>height</key><integer>" + std::to_string(height(atlas.picture)) + "</integer>\n";
    out += "  </dict>\n  <key>frames</key>\n  <dict>\n";
    for (const PackedFrame& f : atlas.frames) {
        // Frame names become dictionary keys and so need to be unique within the atlas.
        out += "    <key>" + escape(f.name) + "</key>\n    <dict>\n";
        integer(out, "x", f.x);
        integer(out, "y", f.y);
        integer(out, "width", f.width);
        integer(out, "height", f.height);
        integer(out, "offsetX", f.offsetX);
        integer(out, "offsetY", f.offsetY);
        integer(out, "sourceWidth", f.sourceWidth);
        integer(out, "sourceHeight", f.sourceHeight);
        out += "    </dict>\n";
    }
    out += "  </dict>\n</dict>\n</plist>\n";
    return out;
}

}  // namespace assetgen
