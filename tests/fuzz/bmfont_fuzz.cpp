// Feeds arbitrary bytes to the bitmap-font descriptor reader (docs/bitmap-font-format.md), then to a
// bitmap-font label as its font file, laid out with every glyph the descriptor names, over three lines
// and in every alignment. What the reader gives holds together (every glyph on a named page, no
// negative cell), and a label's size is finite and not negative however wild the numbers.
//
// The pages the seeds name exist, at the seeds' sizes; a mutated name that exists nowhere is the
// missing-page path.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzPictures.h"
#include "FuzzSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/resource/FileUtils.h"
#include "engine/scene/LabelBMFont.h"
#include "scene/text/BMFontReader.h"
#include "scene/text/Utf8.h"

namespace {

const char* const kFontName = "fonts/fuzz.fnt";

struct Page {
    const char* name;
    int width;
    int height;
};
const Page kPages[] = {{"coin_0.png", 512, 256}, {"combo_0.png", 1024, 512},  {"countdown_0.png", 512, 512},
                       {"life_0.png", 512, 256}, {"result_0.png", 1024, 512}, {"score_0.png", 512, 512},
                       {"page.png", 64, 64}};

void checkFont(const engine::text::BMFontData& font) {
    if (font.lineHeight <= 0 || font.pages.empty() || font.pages.size() > 256) std::abort();
    for (const std::string& page : font.pages) {
        if (page.empty()) std::abort();
    }
    for (const auto& [codePoint, glyph] : font.glyphs) {
        if (codePoint > 0x10FFFF || glyph.page < 0 || static_cast<size_t>(glyph.page) >= font.pages.size() ||
            glyph.x < 0 || glyph.y < 0 || glyph.width < 0 || glyph.height < 0)
            std::abort();
    }
}

// Every glyph of the font (the first 200), a line break after each third of them, and a character no
// font of ours has.
std::string textFor(const engine::text::BMFontData& font) {
    std::u32string codePoints;
    for (const auto& entry : font.glyphs) {
        if (codePoints.size() >= 200) break;
        // A surrogate has no UTF-8 form; a label never sees one.
        if (entry.first >= 0xD800 && entry.first <= 0xDFFF) continue;
        if (entry.first == U'\n') continue;
        codePoints.push_back(entry.first);
        if (codePoints.size() % 67 == 0) codePoints.push_back(U'\n');
    }
    codePoints.push_back(U'\x2603');
    return engine::text::encodeUtf8(codePoints);
}

void checkSize(const engine::LabelBMFont& label) {
    const engine::Size size = label.getContentSize();
    if (!std::isfinite(size.width) || !std::isfinite(size.height) || size.width < 0 || size.height < 0)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    fuzz::quietLog();
    const std::string root = fuzz::scratchFolder();
    for (const Page& page : kPages) fuzz::writePicture(root + "/fonts/" + page.name, page.width, page.height);
    engine::FileUtils::getInstance()->setSearchPaths({root});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    engine::text::BMFontData font;
    std::string error;
    if (!engine::text::parseBMFont(input, font, error)) {
        if (error.empty()) std::abort();  // a refusal says why
        return 0;
    }
    checkFont(font);

    if (!fuzz::writeFile(fuzz::scratchFolder() + "/" + kFontName, input))
        fuzz::harnessFailure("cannot write");
    if (engine::LabelBMFont* label = engine::LabelBMFont::create(textFor(font), kFontName)) {
        checkSize(*label);
        for (engine::TextHAlignment alignment :
             {engine::TextHAlignment::Left, engine::TextHAlignment::Right, engine::TextHAlignment::Center}) {
            label->setAlignment(alignment);
            checkSize(*label);
        }
        label->setString("0123456789\n:+-x");
        checkSize(*label);
    }
    engine::AutoreleasePool::getInstance().clear();
    return 0;
}
