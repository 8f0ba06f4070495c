/*
 * Checks text drawn with system fonts, from the choice of a face for each character up to pixels
 * on an offscreen screen. layoutText splits text into lines and into runs that each use one face
 * of a FontChain; renderText turns that layout into an image; LabelTTF draws such an image as one
 * tinted quad. Exact glyph shapes depend on the installed fonts, so the tests measure ink, meaning
 * pixels with alpha above 128, and compare widths with one another instead of with fixed pictures.
 * The open faces are shared by the whole process, so tests that count them close them all first.
 */
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "WidgetTestSupport.h"
#include "engine/backend/SdlRenderer.h"
#include "engine/scene/LabelTTF.h"
#include "scene/text/FontChain.h"
#include "scene/text/TextLayout.h"
#include "scene/text/Utf8.h"

using namespace engine;
using namespace engine::text;
using widgets_test::RecordingRenderer;

namespace {

const char* kFamily = "Droid Sans Fallback";
const char* kJapanese =
    "\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0\xE3\x82\xB9\xE3\x82\xBF\xE3\x83\xBC\xE3\x83\x88";  // ゲームスタート

// Counts solid pixels in the columns from x0 up to but not including x1. The range is clamped to
// the image, so callers may pass bounds that reach past its edges.
int inkInColumns(const TextImage& image, int x0, int x1) {
    int ink = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = std::max(0, x0); x < std::min(image.width, x1); ++x) ink += image.alphaAt(x, y) > 128;
    return ink;
}

int inkInRows(const TextImage& image, int y0, int y1) {
    int ink = 0;
    for (int y = std::max(0, y0); y < std::min(image.height, y1); ++y)
        for (int x = 0; x < image.width; ++x) ink += image.alphaAt(x, y) > 128;
    return ink;
}

// A width of 0 means no box: the text then breaks only at newlines, and the layout's width is the
// text's own. A positive width wraps the text and becomes the layout's width.
TextLayout layout(const std::string& text, float width = 0, TextHAlignment h = TextHAlignment::Left) {
    TextStyle style;
    style.fontName = kFamily;
    style.fontSize = 32;
    style.dimensions = Size(width, 0);
    style.hAlignment = h;
    return layoutText(text, style);
}

}  // namespace

// Droid Sans Fallback has no Latin: unless other faces step in, Latin comes out as boxes.
TEST(LabelTTFText, EveryCharacterOfLatinAndJapaneseTextsIsDrawnByAFaceThatHasIt) {
    for (const std::string& text : {std::string("SCORE 1296"), std::string(kJapanese)}) {
        SCOPED_TRACE(text);
        TextLayout l = layout(text);
        ASSERT_TRUE(l.hasFont);
        ASSERT_EQ(l.lines.size(), 1u);
        for (const TextRun& run : l.lines[0].runs) {
            for (char32_t cp : decodeUtf8(run.utf8)) {
                // A space leaves no ink, so it does not matter which face supplies it.
                if (cp == U' ') continue;
                EXPECT_TRUE(TTF_GlyphIsProvided32(run.face, cp))
                    << "U+" << std::hex << static_cast<unsigned>(cp);
            }
        }
        TextImage image = renderText(l);
        ASSERT_GT(image.width, 0);
        // Ink under every run, not only somewhere in the picture.
        for (std::size_t i = 0; i < l.lines[0].runs.size(); ++i) {
            const TextRun& run = l.lines[0].runs[i];
            // A run ends where the next one starts, and the last one ends at the image's edge.
            // Counting ink run by run catches a face that draws nothing even when its neighbours
            // do.
            int end = i + 1 < l.lines[0].runs.size() ? l.lines[0].runs[i + 1].x : image.width;
            EXPECT_GT(inkInColumns(image, run.x, end), 20) << run.utf8;
        }
    }
}

TEST(LabelTTFText, LatinDigitsAndKanaComeFromDifferentFacesOfOneChain) {
    std::shared_ptr<FontChain> chain = FontChain::get(kFamily, 32);
    TTF_Font* latin = chain->faceFor(U'S');
    TTF_Font* kana = chain->faceFor(U'\u30B2');
    // Both must be found first, or a null on one side would make the inequality below pass.
    ASSERT_TRUE(latin && kana);
    EXPECT_NE(latin, kana);
    // Digits share the face of the Latin letters, so a score and its caption look alike.
    EXPECT_EQ(chain->faceFor(U'1'), latin);
}

TEST(LabelTTFText, GlyphsOfAMixedLineShareOneBaseline) {
    // Kana and Latin from different faces: their bottoms (no descenders here) line up within a pixel
    // or two, whatever the faces' ascents are.
    TextLayout l = layout(std::string("SCORE") + kJapanese);
    TextImage image = renderText(l);
    ASSERT_GE(l.lines[0].runs.size(), 2u);
    // Scans upwards from the bottom row and returns the first row with a solid pixel in the given
    // columns, or −1 when there is none.
    auto lowestInk = [&](int x0, int x1) {
        for (int y = image.height - 1; y >= 0; --y)
            for (int x = x0; x < x1; ++x)
                if (image.alphaAt(x, y) > 128) return y;
        return -1;
    };
    // The start of the second run is the border between the two scripts, as the text is all Latin
    // up to there and all kana after it.
    int latinBottom = lowestInk(0, l.lines[0].runs[1].x);
    int kanaBottom = lowestInk(l.lines[0].runs[1].x, image.width);
    EXPECT_NEAR(latinBottom, kanaBottom, 3);
}

TEST(LabelTTFText, WordsWrapAtTheBoxWidthAndJapaneseWrapsBetweenCharacters) {
    TextLayout one = layout("SCORE");
    int word = one.width;
    // The box has room for one word and 10 more pixels, too little for a second word, so each word
    // takes its own line.
    TextLayout words = layout("SCORE SCORE SCORE", static_cast<float>(word + 10));
    ASSERT_EQ(words.lines.size(), 3u);
    for (const TextLine& line : words.lines) {
        // The space at which a line was broken belongs to neither line.
        EXPECT_EQ(encodeUtf8(line.text), "SCORE");
        EXPECT_LE(line.width, words.width);
    }
    EXPECT_EQ(words.width, word + 10);
    // Three lines of ink, one band each.
    TextImage image = renderText(words);
    int band = image.height / 3;
    for (int i = 0; i < 3; ++i) EXPECT_GT(inkInRows(image, i * band, (i + 1) * band), 50) << "line " << i;

    int kana = layout("\xE3\x82\xB2").width;  // one character
    // Three characters fit, with 2 pixels to spare for rounding. The text has seven, so the lines
    // hold 3, 3 and 1.
    TextLayout japanese = layout(kJapanese, static_cast<float>(kana * 3 + 2));
    ASSERT_EQ(japanese.lines.size(), 3u);
    EXPECT_EQ(japanese.lines[0].text.size(), 3u);
    EXPECT_EQ(japanese.lines[2].text.size(), 1u);
}

TEST(LabelTTFText, NewlinesBreakLinesAndAWordWiderThanTheBoxIsCut) {
    EXPECT_EQ(layout("LEVEL\n12").lines.size(), 2u);
    // Two newlines in a row keep the empty line between them.
    EXPECT_EQ(layout("A\n\nB").lines.size(), 3u);
    // There is no space to break at, so the word has to be split between letters to stay within
    // 60.
    TextLayout cut = layout("ABCDEFGHIJKLMNOP", 60);
    EXPECT_GT(cut.lines.size(), 2u);
    for (const TextLine& line : cut.lines) EXPECT_LE(line.width, 60);
}

TEST(LabelTTFText, RightAlignedTextInkSitsAtTheRightOfItsBox) {
    TextLayout l = layout("12", 300, TextHAlignment::Right);
    TextImage image = renderText(l);
    ASSERT_EQ(image.width, 300);
    // Two digits at size 32 are far narrower than 100 pixels, so the left 200 columns must be
    // bare.
    EXPECT_EQ(inkInColumns(image, 0, 200), 0);
    EXPECT_GT(inkInColumns(image, 240, 300), 20);
}

TEST(LabelTTFText, AGameFontFileComesFirstInTheChain) {
    widgets_test::ScratchAssets assets;
    std::filesystem::create_directories(assets.root() / "fonts");
    // The family is found by the file's name without its extension. The test needs this system
    // font to be installed: copy_file throws when the source is missing.
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                               assets.root() / "fonts" / "Glint Test.ttf");
    std::vector<FaceFile> files = FontChain::resolveFamily("Glint Test");
    ASSERT_FALSE(files.empty());
    EXPECT_EQ(std::filesystem::path(files[0].path), assets.root() / "fonts" / "Glint Test.ttf");
    EXPECT_GT(files.size(), 1u) << "the machine's fonts follow as fallbacks";
}

TEST(LabelTTFText, AFaceIsOpenedOnceWhateverTheSizesAndEachSizeStillRendersAtItsOwn) {
    // Faces left open by earlier tests would hide whether this one opens any, so counting starts
    // from none.
    FontChain::closeAllFaces();
    auto styled = [](int size) {
        TextStyle style;
        style.fontName = kFamily;
        style.fontSize = float(size);
        return style;
    };
    TextLayout small = layoutText("SCORE 1296", styled(20));
    const std::size_t afterOneSize = FontChain::openFaceCount();
    ASSERT_GT(afterOneSize, 0u);
    TextLayout large = layoutText("SCORE 1296", styled(40));
    for (int size = 10; size < 60; ++size) layoutText("SCORE 1296", styled(size));
    EXPECT_EQ(FontChain::openFaceCount(), afterOneSize) << "sizes share the open faces";
    // Laid out at one size and rendered after another size was used: each keeps its own size.
    EXPECT_NEAR(double(large.width) / small.width, 2.0, 0.15);
    // The loop left the shared faces at size 59, so each layout has to bring back its own size, 20
    // and then 40, when it is rendered.
    TextImage smallImage = renderText(small);
    TextImage largeImage = renderText(large);
    EXPECT_EQ(smallImage.width, small.width);
    EXPECT_EQ(largeImage.height, large.height);
    // Counts rows with at least one solid pixel, which measures the height of the ink without the
    // empty space around it. Pixels are four bytes each with alpha last, hence the + 3.
    auto inkRows = [](const TextImage& image) {
        int rows = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                if (image.rgba[(size_t(y) * image.width + x) * 4 + 3] > 128) {
                    ++rows;
                    break;
                }
        return rows;
    };
    // Row counts are small whole numbers, so rounding moves their ratio more than that of the
    // widths, and the tolerance is wider.
    EXPECT_NEAR(double(inkRows(largeImage)) / inkRows(smallImage), 2.0, 0.3);

    FontChain::closeAllFaces();
    EXPECT_EQ(FontChain::openFaceCount(), 0u);
    // The faces that the older layouts point at are closed by now, so only a plain number,
    // small.width, is still read from them.
    TextLayout again = layoutText("SCORE 1296", styled(20));
    EXPECT_EQ(again.width, small.width) << "faces open again after a closing";
}

TEST(LabelTTF, ContentSizeFollowsTextAndBoxAndDrawsOneTintedQuad) {
    LabelTTF* label = LabelTTF::create("SCORE 1296", kFamily, 32);
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(label->hasFont());
    Size textSize = label->getContentSize();
    EXPECT_GT(textSize.width, 100);
    EXPECT_GT(textSize.height, 20);

    label->setString("SCORE 1296 1296");
    EXPECT_GT(label->getContentSize().width, textSize.width);
    label->setDimensions(Size(400, 120));
    // Once a box is set, it decides the content size in place of the text.
    EXPECT_EQ(label->getContentSize(), Size(400, 120));

    label->setColor(Color3B(255, 0, 0));
    label->setOpacity(128);
    label->setPosition(Point(100, 200));
    RecordingRenderer renderer;
    label->visit(renderer, AffineTransform::identity());
    ASSERT_EQ(renderer.calls.size(), 1u);
    const auto& call = renderer.calls[0];
    EXPECT_EQ(call.tint, Color4B(255, 0, 0, 128));
    // Anchored at its centre.
    EXPECT_FLOAT_EQ(call.minX(), 100 - 200);
    EXPECT_FLOAT_EQ(call.maxY(), 200 + 60);
    // The texture has one pixel for each point of the 400-wide box.
    EXPECT_EQ(call.texture->getPixelsWide(), 400);
}

TEST(LabelTTF, AnEmptyTextDrawsNothing) {
    LabelTTF* label = LabelTTF::create("", kFamily, 20);
    RecordingRenderer renderer;
    label->visit(renderer, AffineTransform::identity());
    EXPECT_TRUE(renderer.calls.empty());
    EXPECT_EQ(label->getContentSize(), Size());
}

TEST(LabelTTF, LatinAndJapaneseInkReachesTheScreenInTheLabelsColour) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    std::unique_ptr<SdlRenderer> renderer = SdlRenderer::createOffscreen(640, 960);
    ASSERT_TRUE(renderer);
    renderer->setViewport(1, 0, 0);
    for (const std::string& text : {std::string("SCORE 1296"), std::string(kJapanese)}) {
        SCOPED_TRACE(text);
        // Without clearing, ink from the first text could count as stray ink for the second.
        renderer->clear(Color4B(0, 0, 0, 255));
        LabelTTF* label = LabelTTF::create(text, kFamily, 40);
        label->setColor(Color3B(255, 0, 0));
        // Anchored at its bottom-left corner, the label starts at x = 100 and its bottom edge is
        // 500 up, which is row 960 − 500 = 460 from the top.
        label->setAnchorPoint(Point(0, 0));
        label->setPosition(Point(100, 500));
        label->visit(*renderer, AffineTransform::identity());
        Size size = label->getContentSize();
        int red = 0;
        int strayInk = 0;
        // The scan reaches past the label on every side, so ink that lands outside its box is
        // noticed too.
        for (int y = 300; y < 560; ++y) {
            for (int x = 60; x < 600; ++x) {
                Color4B c = renderer->readPixel(x, y);  // y from the top: the label spans 960−500−h .. 460
                bool inside = x >= 100 && x < 100 + size.width && y >= 460 - size.height && y < 460;
                // Only nearly pure red counts as the label's ink. Softened glyph edges inside the
                // box are darker and count neither as red nor as stray.
                if (c.r > 200 && c.g < 60 && c.b < 60) red += inside;
                if (c.r > 40 || c.g > 40) strayInk += !inside;
            }
        }
        EXPECT_GT(red, 150);
        EXPECT_EQ(strayInk, 0);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
