/*
 * Draws text from a bitmap font: a descriptor that names glyph cells, and page textures that hold
 * the pictures. setFntFile() loads both, and any change of font, text or alignment runs
 * relayout(), which turns the text into positioned glyphs and sets the content size. draw() just
 * walks the finished list in m_glyphs, whose page numbers index m_pages, so font, pages and glyphs
 * must always change together.
 */
#include "engine/scene/LabelBMFont.h"

#include <algorithm>
#include <cstdint>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/TextureCache.h"
#include "scene/text/BMFontReader.h"
#include "scene/text/Utf8.h"

namespace engine {

namespace {

constexpr const char* kTag = "LabelBMFont";

// Keeps the trailing slash so a page name can be appended directly: "fonts/a.fnt" gives "fonts/",
// and a bare "a.fnt" gives an empty string.
std::string directoryOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

LabelBMFont::LabelBMFont() = default;
LabelBMFont::~LabelBMFont() = default;

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fntFile) {
    auto* label = new LabelBMFont();
    if (!label->initWithString(text, fntFile)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

LabelBMFont* LabelBMFont::create() {
    auto* label = new LabelBMFont();
    if (!label->init()) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

bool LabelBMFont::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Point(0.5f, 0.5f));
    return true;
}

bool LabelBMFont::initWithString(const std::string& text, const std::string& fntFile) {
    // The font comes first, while the text is still empty; the real layout follows once m_text is
    // set. A font that fails to load fails the whole creation.
    if (!init() || !setFntFile(fntFile)) return false;
    m_text = text;
    relayout();
    return true;
}

// Loads everything into locals and stores it only after the last page has succeeded, so a failure
// returns false and leaves the label with its former font, pages and layout.
bool LabelBMFont::setFntFile(const std::string& fntFile) {
    std::string descriptor;
    if (!FileUtils::getInstance()->getFileData(fntFile, descriptor)) {
        ENGINE_LOGE(kTag, "cannot read bitmap font \"%s\"", fntFile.c_str());
        return false;
    }
    auto font = std::make_shared<text::BMFontData>();
    std::string error;
    if (!text::parseBMFont(descriptor, *font, error)) {
        ENGINE_LOGE(kTag, "bad bitmap font \"%s\": %s", fntFile.c_str(), error.c_str());
        return false;
    }
    std::string directory = directoryOf(fntFile);
    std::vector<RefPtr<Texture2D>> pages;
    for (const std::string& page : font->pages) {
        // Page names are taken relative to the descriptor's own directory.
        std::string pagePath = directory + page;
        Texture2D* texture = FileUtils::getInstance()->isFileExist(pagePath)
                                 ? TextureCache::getInstance()->addImage(pagePath)
                                 : nullptr;
        if (!texture) {
            ENGINE_LOGE(kTag, "bitmap font \"%s\": cannot load page \"%s\"", fntFile.c_str(), page.c_str());
            return false;
        }
        // Pages are kept in the descriptor's order, which is what lets a glyph's page number serve
        // as an index.
        pages.emplace_back(texture);
    }
    m_font = std::move(font);
    m_pages = std::move(pages);
    m_fntFile = fntFile;
    relayout();
    return true;
}

void LabelBMFont::setString(const std::string& text) {
    if (text == m_text) return;
    m_text = text;
    relayout();
}

void LabelBMFont::setAlignment(TextHAlignment alignment) {
    if (alignment == m_alignment) return;
    m_alignment = alignment;
    relayout();
}

void LabelBMFont::relayout() {
    m_glyphs.clear();
    // Without a font or text the size is zero by zero, not one line high.
    if (!m_font || m_text.empty()) {
        setContentSize(Size());
        return;
    }
    const text::BMFontData& font = *m_font;
    // A half-open range of m_glyphs, from first up to but not including end; an empty line has
    // both equal.
    struct LineSpan {
        std::size_t first;
        std::size_t end;
        float width;
    };
    std::vector<LineSpan> lines;
    // Pen positions first, in a frame whose y runs down from the top of the first line; flipped to
    // the node's y-up space once the number of lines is known.
    LineSpan current{0, 0, 0};
    float pen = 0;
    float right = 0;
    char32_t previous = 0;
    int lineIndex = 0;
    auto endLine = [&]() {
        current.end = m_glyphs.size();
        // The picture of the last glyph can reach past its advance, or stop short of it, so the
        // wider of the two counts. One glyph at offset 1, 10 wide, with advance 8 leaves the pen
        // at 8 but the right edge at 11, and the line is 11 wide.
        current.width = std::max(pen, right);
        lines.push_back(current);
        current = LineSpan{m_glyphs.size(), 0, 0};
        pen = 0;
        right = 0;
        // Kerning must not pair the first character of a line with the last one of the line above.
        previous = 0;
        ++lineIndex;
    };
    for (char32_t cp : text::decodeUtf8(m_text)) {
        if (cp == U'\n') {
            endLine();
            continue;
        }
        const text::BMFontGlyph* g = font.glyph(cp);
        // A character the font lacks takes no room, and previous stays as it was, so its
        // neighbours are kerned as if they stood side by side.
        if (!g) continue;
        // Kerning moves the pen before the glyph is placed, so it shifts this glyph and all that
        // follow on the line.
        pen += static_cast<float>(font.kerning(previous, cp));
        Glyph glyph;
        glyph.codePoint = cp;
        glyph.page = g->page;
        glyph.source = Rect(static_cast<float>(g->x), static_cast<float>(g->y), static_cast<float>(g->width),
                            static_cast<float>(g->height));
        // Until the flip, origin.y holds the glyph's top measured down from the first line's top.
        glyph.rect = Rect(pen + static_cast<float>(g->xOffset),
                          static_cast<float>(double(lineIndex) * font.lineHeight + g->yOffset),
                          static_cast<float>(g->width), static_cast<float>(g->height));
        right = std::max(right, glyph.rect.getMaxX());
        pen += static_cast<float>(g->xAdvance);
        previous = cp;
        // A glyph whose cell lies outside its page comes from a broken descriptor: it keeps its
        // advance but draws nothing rather than smearing the page's edge.
        // Sums in 64 bits: a descriptor's numbers are outside input, and a wrapped sum would slip back
        // inside the page.
        const Texture2D& pageTexture = *m_pages[g->page];
        bool insidePage = g->x >= 0 && g->y >= 0 && int64_t(g->x) + g->width <= pageTexture.getPixelsWide() &&
                          int64_t(g->y) + g->height <= pageTexture.getPixelsHigh();
        if (g->width > 0 && g->height > 0 && insidePage) m_glyphs.push_back(glyph);
    }
    // Closes the last line, which has no newline of its own. Text ending in a newline therefore
    // gets an extra empty line: "a" plus a newline is two lines high.
    endLine();

    float width = 0;
    for (const LineSpan& line : lines) width = std::max(width, line.width);
    float height = static_cast<float>(lines.size() * font.lineHeight);
    for (const LineSpan& line : lines) {
        // In a block 100 wide, a line of 60 moves right by 20 when centred and by 40 when
        // right-aligned; otherwise it stays at the left edge.
        float shift = 0;
        if (m_alignment == TextHAlignment::Center) shift = (width - line.width) / 2;
        if (m_alignment == TextHAlignment::Right) shift = width - line.width;
        for (std::size_t i = line.first; i < line.end; ++i) {
            Rect& r = m_glyphs[i].rect;
            r.origin.x += shift;
            // With two lines of 20 the height is 40. A glyph 10 high whose top lies 23 below the
            // top of the text gets 40 - 23 - 10 = 7 as its lower edge.
            r.origin.y = height - r.origin.y - r.size.height;
        }
    }
    setContentSize(Size(width, height));
}

void LabelBMFont::draw(Renderer& renderer, const AffineTransform& world) {
    Color4B tint(getDisplayedColor(), getDisplayedOpacity());
    for (const Glyph& glyph : m_glyphs) {
        Texture2D* page = m_pages[glyph.page].get();
        const Rect& r = glyph.rect;
        // The corners go lower left, lower right, upper left, upper right in the node's space, the
        // same order LabelTTF uses.
        Quad quad{world.apply({r.getMinX(), r.getMinY()}), world.apply({r.getMaxX(), r.getMinY()}),
                  world.apply({r.getMinX(), r.getMaxY()}), world.apply({r.getMaxX(), r.getMaxY()})};
        renderer.drawTexture(*page, glyph.source, quad, tint);
    }
}

}  // namespace engine
