#pragma once
// A label drawn from a bitmap font: a BMFont text descriptor (.fnt) and its page pictures, found
// through FileUtils, pages relative to the descriptor. Each character is one textured quad of its
// page; kerning pairs apply when the font has them; characters the font lacks are skipped. '\n'
// breaks lines, and lines are aligned inside the widest one (centred by default).
//
// The content size is the widest line by the number of lines times the font's line height. The
// glyphs are tinted with the node's colour and opacity.
#include <memory>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"
#include "engine/scene/TextAlignment.h"

namespace engine {

namespace text {
struct BMFontData;
}

class LabelBMFont : public Node {
public:
    // Null, with one error logged, when the descriptor or one of its pages cannot be read.
    static LabelBMFont* create(const std::string& text, const std::string& fntFile);
    // No font yet (draws nothing until setFntFile succeeds): for readers that learn the font after
    // making the node.
    static LabelBMFont* create();
    ~LabelBMFont() override;

    bool init() override;
    bool initWithString(const std::string& text, const std::string& fntFile);
    // Loads another font and lays the text out again with it. False (one error logged, the old font
    // kept) when it cannot be read.
    bool setFntFile(const std::string& fntFile);

    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    void setAlignment(TextHAlignment alignment);
    TextHAlignment getAlignment() const { return m_alignment; }
    const std::string& getFntFile() const { return m_fntFile; }

    // One laid-out glyph: where it sits in the label (points, y up) and what it shows.
    struct Glyph {
        char32_t codePoint;
        Rect rect;    // in the label's own space
        Rect source;  // page pixels, y from the top
        int page;
    };
    const std::vector<Glyph>& getGlyphs() const { return m_glyphs; }

    void draw(Renderer& renderer, const AffineTransform& worldTransform) override;

protected:
    LabelBMFont();

private:
    void relayout();

    std::string m_text;
    std::string m_fntFile;
    TextHAlignment m_alignment = TextHAlignment::Center;
    std::shared_ptr<const text::BMFontData> m_font;
    std::vector<RefPtr<Texture2D>> m_pages;
    std::vector<Glyph> m_glyphs;
};

}  // namespace engine
