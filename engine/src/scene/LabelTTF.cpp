/*
 * Shows text in a scalable font by laying it out at once and rendering it to a texture later. Each
 * setter that changes something runs relayout(), which measures the text, sets the content size
 * and marks the texture as stale. getTexture(), called by draw() or directly, renders from the
 * stored layout when that mark is set.
 */
#include "engine/scene/LabelTTF.h"

#include "engine/render/Renderer.h"
#include "scene/text/FontChain.h"
#include "scene/text/TextLayout.h"

namespace engine {

LabelTTF::LabelTTF() = default;
LabelTTF::~LabelTTF() = default;

LabelTTF* LabelTTF::create() {
    return create("", "Sans", 12);
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize) {
    return create(text, fontName, fontSize, Size(), TextHAlignment::Center, TextVAlignment::Top);
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    auto* label = new LabelTTF();
    if (!label->initWithString(text, fontName, fontSize, dimensions, hAlignment, vAlignment)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

bool LabelTTF::init() {
    // Starts from the member values already in place for font and size, with the declared defaults
    // for box and alignment.
    return initWithString("", m_fontName, m_fontSize);
}

bool LabelTTF::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                              const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (!Node::init()) return false;
    setAnchorPoint(Point(0.5f, 0.5f));
    m_text = text;
    // init() passes m_fontName itself, so this can be a self-assignment, which std::string allows.
    m_fontName = fontName;
    m_fontSize = fontSize;
    m_dimensions = dimensions;
    m_hAlignment = hAlignment;
    m_vAlignment = vAlignment;
    // All fields are stored first so the text is measured once; going through the setters could
    // measure it for each of them.
    relayout();
    return true;
}

void LabelTTF::setString(const std::string& text) {
    // The early return matters to callers that push every property each time, as
    // ControlButton::needsLayout() does: unchanged values cost neither a new measurement nor a new
    // texture.
    if (text == m_text) return;
    m_text = text;
    relayout();
}

void LabelTTF::setFontName(const std::string& fontName) {
    if (fontName == m_fontName) return;
    m_fontName = fontName;
    relayout();
}

void LabelTTF::setFontSize(float fontSize) {
    // An exact comparison, so even the smallest change of size measures the text again.
    if (fontSize == m_fontSize) return;
    m_fontSize = fontSize;
    relayout();
}

void LabelTTF::setDimensions(const Size& dimensions) {
    if (dimensions == m_dimensions) return;
    m_dimensions = dimensions;
    relayout();
}

void LabelTTF::setHorizontalAlignment(TextHAlignment alignment) {
    if (alignment == m_hAlignment) return;
    m_hAlignment = alignment;
    relayout();
}

void LabelTTF::setVerticalAlignment(TextVAlignment alignment) {
    if (alignment == m_vAlignment) return;
    m_vAlignment = alignment;
    relayout();
}

// Measuring is cheap and callers read the size right after a change; drawing the glyphs waits for
// the next draw so that a label changed several times in a frame renders once.
void LabelTTF::relayout() {
    text::TextStyle style;
    style.fontName = m_fontName;
    style.fontSize = m_fontSize;
    style.dimensions = m_dimensions;
    style.hAlignment = m_hAlignment;
    style.vAlignment = m_vAlignment;
    // The layout is kept because getTexture() renders from it later, without going back to the
    // text or style.
    m_layout = std::make_unique<text::TextLayout>(text::layoutText(m_text, style));
    m_textureDirty = true;
    // The node takes the measured size, which need not equal m_dimensions.
    setContentSize(Size(static_cast<float>(m_layout->width), static_cast<float>(m_layout->height)));
}

void LabelTTF::closeFonts() {
    text::FontChain::closeAllFaces();
}

bool LabelTTF::hasFont() const {
    // False as well while no layout has been made yet.
    return m_layout && m_layout->hasFont;
}

Texture2D* LabelTTF::getTexture() {
    if (m_textureDirty) {
        // Cleared before rendering, so text that yields no image is not tried again on every draw;
        // the next relayout() sets it again.
        m_textureDirty = false;
        // The old texture goes first. If the new text renders to nothing, such as an image of zero
        // width, the result is null and not the former picture.
        m_texture.reset();
        if (m_layout) {
            text::TextImage image = text::renderText(*m_layout);
            if (image.width > 0 && image.height > 0) {
                m_texture = Texture2D::createWithRGBA(image.rgba.data(), image.width, image.height);
            }
        }
    }
    return m_texture.get();
}

void LabelTTF::draw(Renderer& renderer, const AffineTransform& world) {
    Texture2D* texture = getTexture();
    if (!texture) return;
    // The quad is as large as the texture, one node unit per pixel, and does not use the content
    // size.
    float w = static_cast<float>(texture->getPixelsWide());
    float h = static_cast<float>(texture->getPixelsHigh());
    Quad quad{world.apply(Point(0, 0)), world.apply(Point(w, 0)), world.apply(Point(0, h)),
              world.apply(Point(w, h))};
    renderer.drawTexture(*texture, Rect(0, 0, w, h), quad,
                         Color4B(getDisplayedColor(), getDisplayedOpacity()));
}

}  // namespace engine
