// Feeds arbitrary bytes to the picture loader, the way a damaged or hostile picture file would arrive:
// the header checks are ours, the decoding is SDL_image's. Both ways in are taken: decoding at once,
// and the deferred picture that reads its size from the header and decodes from its file when first
// drawn. A picture either is refused or has a size within the largest side we decode, its pixels can
// be read at both corners, and a deferred one decodes to the size its header claimed or not at all. A
// header that claims more must be refused before the pixels are allocated (the run's malloc limit
// catches one that is not).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/Texture2D.h"
#include "engine/resource/FileUtils.h"

namespace {

const char* const kPictureName = "img/fuzz.png";

bool sane(const engine::Texture2D& picture) {
    const int width = picture.getPixelsWide();
    const int height = picture.getPixelsHigh();
    return width > 0 && height > 0 && width <= engine::Texture2D::kMaxSide &&
           height <= engine::Texture2D::kMaxSide;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    fuzz::quietLog();
    engine::FileUtils::getInstance()->setSearchPaths({fuzz::scratchFolder()});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (engine::Texture2D* picture = engine::Texture2D::createWithImageData(bytes, "fuzz")) {
        if (!sane(*picture)) std::abort();
        (void)picture->pixelAt(0, 0);
        (void)picture->pixelAt(picture->getPixelsWide() - 1, picture->getPixelsHigh() - 1);
    }
    if (engine::Texture2D* deferred = engine::Texture2D::createDeferred(bytes, kPictureName)) {
        if (!sane(*deferred) || deferred->hasPixels()) std::abort();
        const int width = deferred->getPixelsWide();
        const int height = deferred->getPixelsHigh();
        if (!fuzz::writeFile(fuzz::scratchFolder() + "/" + kPictureName, bytes))
            fuzz::harnessFailure("cannot write");
        // The first draw's decoding: the size the header claimed, or nothing.
        if (deferred->reloadPixels() && (deferred->getPixelsWide() != width ||
                                         deferred->getPixelsHigh() != height || !deferred->hasPixels()))
            std::abort();
    }
    engine::AutoreleasePool::getInstance().clear();
    return 0;
}
