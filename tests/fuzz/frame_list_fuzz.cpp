// Feeds arbitrary bytes to the sprite-frame cache as a frame list (docs/frame-list-format.md), the way
// a damaged list beside its atlas would arrive. A list is taken all or nothing: refused, it leaves the
// cache as it was; taken, every frame it names lies inside its atlas with a sane untrimmed size. It is
// then removed again, and the cache must be empty.
//
// The atlases the seeds name exist, at the seeds' sizes, and stay cached for the whole run (decoding
// them for every input would be most of the work); "atlas.png", 64 × 64, is never cached ahead, so
// that a list that loads and releases its own atlas is covered too.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzPictures.h"
#include "FuzzSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/PropertyList.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/resource/TextureCache.h"

namespace {

const char* const kListName = "fuzz/list.plist";

struct Atlas {
    const char* name;
    int width;
    int height;
};
// The generated lists' atlases with their real sizes.
const Atlas kCachedAtlases[] = {
    {"ui_common.png", 1024, 716},      {"animation1.pvr.ccz", 2048, 504},  {"animation2.pvr.ccz", 2048, 520},
    {"animation3.pvr.ccz", 2048, 232}, {"animation4.pvr.ccz", 2048, 1304}, {"animation5.pvr.ccz", 2048, 560},
    {"animation6.pvr.ccz", 2048, 480}, {"animation7.pvr.ccz", 2048, 256},
};

std::vector<engine::RefPtr<engine::Texture2D>> g_heldAtlases;

bool insideAtlas(const engine::SpriteFrame& frame) {
    const engine::Texture2D* atlas = frame.getTexture();
    const engine::Rect& rect = frame.getRect();
    const engine::Size& source = frame.getOriginalSize();
    const float limit = static_cast<float>(engine::Texture2D::kMaxSide);
    return atlas && rect.origin.x >= 0 && rect.origin.y >= 0 && rect.size.width > 0 && rect.size.height > 0 &&
           rect.origin.x + rect.size.width <= static_cast<float>(atlas->getPixelsWide()) &&
           rect.origin.y + rect.size.height <= static_cast<float>(atlas->getPixelsHigh()) &&
           source.width > 0 && source.height > 0 && source.width <= limit && source.height <= limit &&
           std::fabs(frame.getOffset().x) <= limit && std::fabs(frame.getOffset().y) <= limit;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    const std::string root = fuzz::scratchFolder();
    for (const Atlas& atlas : kCachedAtlases)
        fuzz::writePicture(root + "/fuzz/" + atlas.name, atlas.width, atlas.height);
    fuzz::writePicture(root + "/fuzz/atlas.png", 64, 64);
    engine::FileUtils::getInstance()->setSearchPaths({root});
    for (const Atlas& atlas : kCachedAtlases) {
        engine::Texture2D* texture =
            engine::TextureCache::getInstance()->addImage(std::string("fuzz/") + atlas.name);
        if (!texture) fuzz::harnessFailure("an atlas does not load");
        g_heldAtlases.emplace_back(texture);
    }
    engine::AutoreleasePool::getInstance().clear();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    if (!fuzz::writeFile(fuzz::scratchFolder() + "/" + kListName, input))
        fuzz::harnessFailure("cannot write");
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    const size_t texturesBefore = textures->getTextureCount();

    const bool taken = cache->addSpriteFramesWithFile(kListName);
    if (taken != cache->isLoaded(kListName)) std::abort();
    if (!taken) {
        if (cache->getSpriteFrameCount() != 0) std::abort();
        if (textures->getTextureCount() != texturesBefore) std::abort();  // a refused list keeps no atlas
    } else {
        // What the cache took must be what the list says: read it again on the side for its names.
        engine::PlistValue root;
        if (!engine::PropertyList::readString(input, root)) std::abort();
        const engine::PlistValue::Dict& frames = root["frames"].asDict();
        if (cache->getSpriteFrameCount() != frames.size()) std::abort();
        for (const auto& entry : frames) {
            const engine::SpriteFrame* frame = cache->spriteFrameByName(entry.first);
            if (!frame || !insideAtlas(*frame)) std::abort();
        }
    }
    // The game removes a list in a later frame than the one that added it: by then the pool no longer
    // holds the new atlas and frames.
    engine::AutoreleasePool::getInstance().clear();
    cache->removeSpriteFramesFromFile(kListName);
    if (cache->getSpriteFrameCount() != 0 || cache->isLoaded(kListName)) std::abort();
    // A list that brought its own atlas takes it away again.
    if (textures->getTextureCount() != texturesBefore) std::abort();
    return 0;
}
