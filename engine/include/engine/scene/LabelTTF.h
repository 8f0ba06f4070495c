#pragma once
// A label drawn from TrueType fonts. The font name is a family name: the game's `fonts/<name>.ttf`
// first, then the machine's fonts for that family in fontconfig's order, each character taken from
// the first face that has it (so one label can mix Latin and Japanese). UTF-8 text; '\n' breaks
// lines; with a box width, words wrap at it (texts without spaces, such as Japanese, between any two
// characters).
//
// The glyphs are white and tinted with the node's colour and opacity when drawn. The content size is
// the box when one is set (a zero side: that side of the text), else the size of the text; it is
// known at once, while the pixels are made on the first draw after a change. With no font on the
// machine the label is logged once, stays empty and draws nothing.
#include <memory>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"
#include "engine/scene/TextAlignment.h"

namespace engine {

namespace text {
struct TextLayout;
}

class LabelTTF : public Node {
public:
    static LabelTTF* create();
    // Closes every font face that labels opened; for the end of the program, once nothing draws.
    static void closeFonts();
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize);
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment,
                            TextVAlignment vAlignment = TextVAlignment::Top);
    ~LabelTTF() override;

    bool init() override;
    bool initWithString(const std::string& text, const std::string& fontName, float fontSize,
                        const Size& dimensions = Size(), TextHAlignment hAlignment = TextHAlignment::Center,
                        TextVAlignment vAlignment = TextVAlignment::Top);

    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return m_fontName; }
    void setFontSize(float fontSize);
    float getFontSize() const { return m_fontSize; }
    // Zero width: no wrapping. Zero height: as high as the text.
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return m_dimensions; }
    void setHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getHorizontalAlignment() const { return m_hAlignment; }
    void setVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getVerticalAlignment() const { return m_vAlignment; }

    // Whether some font was found for the family: false means the label draws nothing.
    bool hasFont() const;
    // The rendered text, made now if a change is pending; null for an empty or fontless label.
    Texture2D* getTexture();

    void draw(Renderer& renderer, const AffineTransform& worldTransform) override;

protected:
    LabelTTF();

private:
    void relayout();

    std::string m_text;
    std::string m_fontName = "Sans";
    float m_fontSize = 12;
    Size m_dimensions;
    TextHAlignment m_hAlignment = TextHAlignment::Center;
    TextVAlignment m_vAlignment = TextVAlignment::Top;

    std::unique_ptr<text::TextLayout> m_layout;
    RefPtr<Texture2D> m_texture;
    bool m_textureDirty = true;
};

}  // namespace engine
