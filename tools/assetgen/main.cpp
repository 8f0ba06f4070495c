// assetgen: writes every generated asset of the game into one folder.
//   assetgen --out DIR [--stamp FILE]
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "AtlasPacker.h"
#include "BitmapFonts.h"
#include "Catalogue.h"
#include "ContactSheet.h"
#include "FrameListWriter.h"
#include "LocalisedPictures.h"
#include "OutputTree.h"
#include "Phrasebook.h"
#include "Sounds.h"
#include "UiPictures.h"

using namespace assetgen;

namespace {

constexpr int kAtlasCount = 7;
constexpr long long kAtlasBudgetBytes = 32LL * 1024 * 1024;

// Packs atlas `atlas` from the frames of `animations` that belong to it, into `folder` ("plist/" or a
// language's overlay of it). Its RGBA bytes are added to `totalBytes`.
bool writeAtlas(OutputTree& out, const std::vector<Animation>& animations, int atlas,
                const std::string& folder, long long& totalBytes) {
    AtlasPacker packer;
    for (const Animation& a : animations) {
        if (a.atlas != atlas) continue;
        for (size_t i = 0; i < a.frames.size(); ++i) packer.add(frameName(a.name, int(i)), a.frames[i]);
    }
    Atlas packed;
    std::string error;
    if (!packer.pack(packed, error)) {
        std::fprintf(stderr, "assetgen: atlas %d: %s\n", atlas, error.c_str());
        return false;
    }
    std::string stem = "animation" + std::to_string(atlas);
    if (!out.writePng(folder + stem + ".pvr.ccz", packed.picture)) return false;
    if (!out.write(folder + stem + ".plist", frameListXml(packed, stem + ".pvr.ccz"))) return false;
    totalBytes += 4LL * width(packed.picture) * height(packed.picture);
    std::printf("assetgen: %s%s %dx%d, %zu frames\n", folder.c_str(), stem.c_str(), width(packed.picture),
                height(packed.picture), packed.frames.size());
    return true;
}

bool writeAtlases(OutputTree& out, const std::vector<Animation>& animations) {
    long long totalBytes = 0;
    for (int atlas = 1; atlas <= kAtlasCount; ++atlas)
        if (!writeAtlas(out, animations, atlas, "plist/", totalBytes)) return false;
    std::printf("assetgen: atlases use %.1f MiB of RGBA\n", totalBytes / (1024.0 * 1024.0));
    if (totalBytes > kAtlasBudgetBytes) {
        std::fprintf(stderr, "assetgen: atlases exceed the 32 MiB budget\n");
        return false;
    }
    return true;
}

bool sameFrames(const Animation& a, const Animation& b) {
    if (a.frames.size() != b.frames.size()) return false;
    for (size_t i = 0; i < a.frames.size(); ++i) {
        cairo_surface_t* x = a.frames[i].get();
        cairo_surface_t* y = b.frames[i].get();
        const int h = cairo_image_surface_get_height(x);
        const int stride = cairo_image_surface_get_stride(x);
        if (cairo_image_surface_get_width(x) != cairo_image_surface_get_width(y) ||
            h != cairo_image_surface_get_height(y) || stride != cairo_image_surface_get_stride(y) ||
            std::memcmp(cairo_image_surface_get_data(x), cairo_image_surface_get_data(y), size_t(stride) * h))
            return false;
    }
    return true;
}

// The props' frames carry words ("+5s" on the hour glass): they are drawn again in each language, and
// each atlas holding a frame that came out different is packed again, whole, into the language's
// overlay, so that a frame list and its picture always come from one language. A text without a
// translation is reported and leaves the atlas English in that language (the test of the assets names
// it). These atlases add to the download, not to the memory a run takes: a run loads one language.
bool writeAtlasLanguageVersions(OutputTree& out, const std::vector<Animation>& animations) {
    for (const std::string& language : pictureLanguages()) {
        setPictureLanguage(language);
        takeDrawnTexts();
        std::vector<Animation> props = propAnimations();
        const std::vector<DrawnText> drawn = takeDrawnTexts();
        setPictureLanguage("");
        bool complete = true;
        for (const DrawnText& text : drawn) {
            if (text.translated) continue;
            std::fprintf(stderr,
                         "assetgen: prop frames: no %s text for \"%s\"; their atlas has no %s version\n",
                         language.c_str(), text.english.c_str(), language.c_str());
            complete = false;
        }
        std::vector<Animation> localised = animations;
        std::set<int> changed;
        for (Animation& prop : props)
            for (Animation& a : localised)
                if (a.name == prop.name && a.atlas == prop.atlas && !sameFrames(a, prop)) {
                    changed.insert(a.atlas);
                    a = std::move(prop);
                    break;
                }
        long long bytes = 0;
        for (int atlas : changed) {
            const std::string stem = "plist/animation" + std::to_string(atlas);
            notePictureWithWords(stem + ".pvr.ccz");
            if (complete && !writeAtlas(out, localised, atlas, "lang/" + language + "/plist/", bytes))
                return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string outDir, stamp;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--out") && i + 1 < argc)
            outDir = argv[++i];
        else if (!std::strcmp(argv[i], "--stamp") && i + 1 < argc)
            stamp = argv[++i];
        else {
            std::fprintf(stderr, "usage: assetgen --out DIR [--stamp FILE]\n");
            return 2;
        }
    }
    if (outDir.empty()) {
        std::fprintf(stderr, "usage: assetgen --out DIR [--stamp FILE]\n");
        return 2;
    }
    OutputTree out(outDir);

    std::vector<Animation> animations = gemAnimations();
    for (auto& a : comboAnimations()) animations.push_back(std::move(a));
    for (auto& a : propAnimations()) animations.push_back(std::move(a));
    if (!writeAtlases(out, animations)) return 1;
    if (!writeAtlasLanguageVersions(out, animations)) return 1;

    std::vector<std::pair<std::string, Surface>> pictures;
    if (!writeUiPictures(out, pictures)) return 1;
    if (!writePicturesWithWords(out)) return 1;
    if (!writeBitmapFonts(out, pictures)) return 1;
    if (!writeSounds(out)) return 1;

    if (!out.writePng("contact-sheet.png", contactSheet(animations, pictures))) return 1;

    std::string manifest;
    for (const std::string& path : out.written()) manifest += path + "\n";
    if (!out.write("MANIFEST.txt", manifest)) return 1;
    std::printf("assetgen: %zu files, %d changed\n", out.written().size(), out.changedCount());

    if (!stamp.empty()) {
        std::ofstream s(stamp, std::ios::trunc);
        s << out.written().size() << " files\n";
        if (!s) return 1;
    }
    return 0;
}
