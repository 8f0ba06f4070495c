/*
 * Checks bitmap fonts at two levels: parseBMFont turning descriptor text into font data, and
 * LabelBMFont turning that data into placed glyphs and draw calls. The label tests write a
 * descriptor and its page pictures into scratch assets, create a label by path, then compare glyph
 * rectangles worked out by hand from offsets, advances and kerning. Descriptor offsets count down
 * from the top of a line, while label coordinates count up from the bottom. Bad fonts must be
 * refused with an error and must not disturb a font already loaded.
 */
#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "engine/base/Log.h"
#include "engine/scene/LabelBMFont.h"
#include "scene/text/BMFontReader.h"

using namespace engine;
using namespace engine::text;
using widgets_test::RecordingRenderer;
using widgets_test::ScratchAssets;

namespace {

// 'A' and 'V' with a kerning pair, '1' on a second page, and a char record for a page that is absent.
const char* kDescriptor =
    "info face=\"Glint Score\" size=32 bold=0 italic=0 charset=\"\" unicode=1 padding=0,0,0,0 spacing=1,1\r\n"
    "common lineHeight=40 base=30 scaleW=128 scaleH=128 pages=2 packed=0\r\n"
    "page id=0 file=\"score_0.png\"\r\n"
    "page id=1 file=\"score_1.png\"\r\n"
    "chars count=4\r\n"
    "char id=65   x=0   y=0  width=20 height=30 xoffset=1 yoffset=4 xadvance=22 page=0 chnl=15\r\n"
    "char id=86   x=24  y=0  width=18 height=30 xoffset=0 yoffset=4 xadvance=20 page=0 chnl=15\r\n"
    "char id=49   x=0   y=0  width=10 height=28 xoffset=2 yoffset=6 xadvance=14 page=1 chnl=15\r\n"
    "char id=50   x=0   y=0  width=10 height=28 xoffset=2 yoffset=6 xadvance=14 page=7 chnl=15\r\n"
    "kernings count=1\r\n"
    "kerning first=65 second=86 amount=-3\r\n";

// Counts Error messages for as long as it lives. setLogSink returns the sink it replaces, and the
// destructor puts that one back. The installed sink holds a pointer to this object, so the object
// must stay where it was built.
struct LogCounter {
    int errors = 0;
    LogSink previous;
    LogCounter() {
        previous = setLogSink([this](LogLevel level, const std::string&, const std::string&) {
            if (level == LogLevel::Error) ++errors;
        });
    }
    ~LogCounter() { setLogSink(previous); }
};

}  // namespace

TEST(BMFontReader, ReadsInfoCommonPagesGlyphsAndKerning) {
    BMFontData font;
    std::string error;
    ASSERT_TRUE(parseBMFont(kDescriptor, font, error)) << error;
    EXPECT_EQ(font.face, "Glint Score");
    EXPECT_EQ(font.lineHeight, 40);
    EXPECT_EQ(font.base, 30);
    ASSERT_EQ(font.pages.size(), 2u);
    EXPECT_EQ(font.pages[1], "score_1.png");
    const BMFontGlyph* v = font.glyph(U'V');
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->x, 24);
    EXPECT_EQ(v->xAdvance, 20);
    // Kerning belongs to an ordered pair: A then V is pulled in by 3, while V then A has no entry
    // and gives 0.
    EXPECT_EQ(font.kerning(U'A', U'V'), -3);
    EXPECT_EQ(font.kerning(U'V', U'A'), 0);
    EXPECT_EQ(font.glyph(U'2'), nullptr) << "a glyph on a missing page is dropped";
}

TEST(BMFontReader, RefusesDescriptorsItCannotDraw) {
    const char* cases[] = {
        "page id=0 file=\"a.png\"\nchar id=65 x=0 y=0 width=1 height=1\n",  // no common
        "common lineHeight=0 base=0 pages=1\npage id=0 file=\"a.png\"\n",   // no line height
        "common lineHeight=10 base=8 pages=1\n",                            // no page
        "common lineHeight=10 base=8 pages=1\npage id=3 file=\"a.png\"\n",  // id out of range
        "common lineHeight=10 base=8 pages=2\npage id=1 file=\"a.png\"\n",  // page 0 never named
        "",
        "<?xml version=\"1.0\"?><font/>",
    };
    // Font and error are fresh for each case, so a message can only come from the text being
    // tried.
    for (const char* text : cases) {
        BMFontData font;
        std::string error;
        EXPECT_FALSE(parseBMFont(text, font, error)) << text;
        EXPECT_FALSE(error.empty());
    }
}

class LabelBMFontTest : public ::testing::Test {
protected:
    // The pictures are just big enough for their cells: V reaches x = 24 + 18 = 42 of 64 on page
    // 0, and '1' is 10 × 28 on the 16 × 32 page 1.
    void SetUp() override {
        assets.writeText("fonts/score.fnt", kDescriptor);
        assets.writePng("fonts/score_0.png", 64, 32);
        assets.writePng("fonts/score_1.png", 16, 32);
    }
    ScratchAssets assets;
};

TEST_F(LabelBMFontTest, PlacesGlyphsWithOffsetsAdvancesAndKerning) {
    LabelBMFont* label = LabelBMFont::create("AV?1", "fonts/score.fnt");
    ASSERT_NE(label, nullptr);
    const auto& glyphs = label->getGlyphs();
    ASSERT_EQ(glyphs.size(), 3u) << "the unknown '?' is skipped";
    // A at 0 + 1; V after A's 22 advance and the −3 kerning; '1' after V's 20.
    EXPECT_FLOAT_EQ(glyphs[0].rect.origin.x, 1);
    EXPECT_FLOAT_EQ(glyphs[1].rect.origin.x, 19);
    EXPECT_FLOAT_EQ(glyphs[2].rect.origin.x, 39 + 2);
    EXPECT_EQ(glyphs[2].page, 1);
    // y up: a 30-high glyph 4 below the top of a 40-high line has its bottom at 6.
    EXPECT_FLOAT_EQ(glyphs[0].rect.origin.y, 6);
    // The width is the sum of advances and kerning, 22 − 3 + 20 + 14 = 53, not the right edge of
    // the last glyph's ink, which is 41 + 10 = 51.
    EXPECT_EQ(label->getContentSize(), Size(53, 40));
    EXPECT_EQ(glyphs[1].source, Rect(24, 0, 18, 30));

    label->setColor(Color3B(0, 255, 0));
    // With the anchor at the bottom-left corner and no position set, drawn coordinates equal the
    // glyph rectangles above.
    label->setAnchorPoint(Point(0, 0));
    RecordingRenderer renderer;
    label->visit(renderer, AffineTransform::identity());
    ASSERT_EQ(renderer.calls.size(), 3u);
    EXPECT_EQ(renderer.calls[0].tint, Color4B(0, 255, 0, 255));
    EXPECT_FLOAT_EQ(renderer.calls[1].minX(), 19);
    // V's top is 4 below the 40-high line: 40 − 4 = 36.
    EXPECT_FLOAT_EQ(renderer.calls[1].maxY(), 36);
    EXPECT_NE(renderer.calls[0].texture, renderer.calls[2].texture);
}

TEST_F(LabelBMFontTest, GlyphCellsOutsideTheirPageDrawNothingHoweverLargeTheirNumbers) {
    // Cells that a sum in int would wrap back inside the 64 × 32 page.
    assets.writeText("fonts/huge.fnt",
                     "common lineHeight=40 base=30 scaleW=128 scaleH=128 pages=1\n"
                     "page id=0 file=\"score_0.png\"\n"
                     "char id=65 x=2147483647 y=0 width=10 height=10 xoffset=0 yoffset=0 xadvance=12 page=0\n"
                     "char id=66 x=0 y=2147483647 width=10 height=10 xoffset=0 yoffset=0 xadvance=12 page=0\n"
                     "char id=67 x=-20 y=0 width=10 height=10 xoffset=0 yoffset=0 xadvance=12 page=0\n"
                     "char id=68 x=0 y=0 width=10 height=10 xoffset=0 yoffset=0 xadvance=12 page=0\n");
    // For A and B, 2147483647 + 10 would wrap to a negative number and pass a plain "end within
    // the page" test. C spans −20..−10, left of the page. D spans 0..10 and is kept.
    LabelBMFont* label = LabelBMFont::create("ABCD", "fonts/huge.fnt");
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(label->getGlyphs().size(), 1u) << "only D's cell lies in its page";
    EXPECT_EQ(label->getGlyphs()[0].codePoint, U'D');
}

TEST_F(LabelBMFontTest, LinesAreCentredInTheWidestByDefault) {
    LabelBMFont* label = LabelBMFont::create("AV\n1", "fonts/score.fnt");
    ASSERT_NE(label, nullptr);
    // The first line is 22 − 3 + 20 = 39 wide and the second 14, so the wider one sets the width.
    // Two lines of 40 give the height.
    EXPECT_EQ(label->getContentSize(), Size(39, 80));
    const auto& glyphs = label->getGlyphs();
    ASSERT_EQ(glyphs.size(), 3u);
    // Second line: 14 wide in 39, shifted by 12.5; its glyph bottom at 40 − 6 − 28 = 6.
    EXPECT_FLOAT_EQ(glyphs[2].rect.origin.x, 12.5f + 2);
    EXPECT_FLOAT_EQ(glyphs[2].rect.origin.y, 6);
    // The first line is on top, so A's bottom is at 80 − 4 − 30 = 46.
    EXPECT_FLOAT_EQ(glyphs[0].rect.origin.y, 46);
    label->setAlignment(TextHAlignment::Left);
    // Changing the alignment places the glyphs again: at the left only the xoffset of 2 remains.
    EXPECT_FLOAT_EQ(label->getGlyphs()[2].rect.origin.x, 2);

    label->setString("");
    EXPECT_EQ(label->getContentSize(), Size());
    EXPECT_TRUE(label->getGlyphs().empty());
}

TEST_F(LabelBMFontTest, AMissingOrBadFontGivesNullAndOneError) {
    // The two files fail at different stages: the first names no page, so parsing refuses it,
    // while the second parses but its picture does not exist.
    assets.writeText("fonts/broken.fnt", "common lineHeight=10\n");
    assets.writeText("fonts/nopage.fnt", "common lineHeight=10 pages=1\npage id=0 file=\"gone.png\"\n");
    for (const char* file : {"fonts/absent.fnt", "fonts/broken.fnt", "fonts/nopage.fnt"}) {
        // A new counter for each file means the single error expected belongs to that file alone.
        LogCounter log;
        EXPECT_EQ(LabelBMFont::create("1", file), nullptr) << file;
        EXPECT_EQ(log.errors, 1) << file;
    }
    LabelBMFont* label = LabelBMFont::create("1", "fonts/score.fnt");
    // A failed change must leave path and glyphs as they were, so the new font has to load fully
    // before it replaces the old one.
    EXPECT_FALSE(label->setFntFile("fonts/broken.fnt"));
    EXPECT_EQ(label->getFntFile(), "fonts/score.fnt");
    EXPECT_EQ(label->getGlyphs().size(), 1u) << "the font it had stays";
}
