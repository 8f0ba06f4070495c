// assetgen: writes every generated asset of the game into one folder.
//   assetgen --out DIR [--stamp FILE]
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "AtlasPacker.h"
#include "BitmapFonts.h"
#include "Catalogue.h"
#include "ContactSheet.h"
#include "FrameListWriter.h"
#include "LocalisedPictures.h"
#include "OutputTree.h"
#include "Sounds.h"
#include "UiPictures.h"

using namespace assetgen;

namespace {

constexpr int kAtlasCount = 7;
constexpr long long kAtlasBudgetBytes = 32LL * 1024 * 1024;

bool writeAtlases(OutputTree& out, const std::vector<Animation>& animations) {
    long long totalBytes = 0;
    for (int atlas = 1; atlas <= kAtlasCount; ++atlas) {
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
        if (!out.writePng("plist/" + stem + ".pvr.ccz", packed.picture)) return false;
        if (!out.write("plist/" + stem + ".plist", frameListXml(packed, stem + ".pvr.ccz"))) return false;
        long long bytes = 4LL * width(packed.picture) * height(packed.picture);
        totalBytes += bytes;
        std::printf("assetgen: %s %dx%d, %zu frames\n", stem.c_str(), width(packed.picture),
                    height(packed.picture), packed.frames.size());
    }
    std::printf("assetgen: atlases use %.1f MiB of RGBA\n", totalBytes / (1024.0 * 1024.0));
    if (totalBytes > kAtlasBudgetBytes) {
        std::fprintf(stderr, "assetgen: atlases exceed the 32 MiB budget\n");
        return false;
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
