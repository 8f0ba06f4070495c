#pragma once
// The process's pictures, decoded once and shared, keyed by the relative name they were loaded by.
// The cache holds one reference to each texture; a texture whose only holder is the cache is unused.
// Main thread only; the cache lives until the process ends.
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"

namespace engine {

class TextureCache {
public:
    static TextureCache* getInstance();

    // The texture of a picture file found through FileUtils, decoded on first use. Null when the file
    // is missing or does not decode: logged the first time, and not tried again until
    // removeAllTextures (assets do not change under a running game, and a picture that every scene
    // asks for would otherwise be reported with each). Needs no window.
    Texture2D* addImage(const std::string& relativeName);
    // While set, addImage reads a picture's header only and leaves its decoding to the first draw:
    // what is built ahead and shown later (a menu's dialogs) costs nothing until it shows. A picture
    // whose header tells no size is decoded at once. A broken picture is then reported when drawn.
    void setDeferDecoding(bool defer) { m_deferDecoding = defer; }
    bool isDeferDecoding() const { return m_deferDecoding; }
    // Pictures read but not decoded yet; for measurements and tests.
    size_t getDeferredCount() const;
    // The cached texture of that name, or null; never loads.
    Texture2D* textureForKey(const std::string& relativeName) const;

    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& relativeName);
    // Drops every texture nothing else holds.
    void removeUnusedTextures();
    // Also forgets the pictures that failed, so that they are tried (and reported) again.
    void removeAllTextures();
    size_t getTextureCount() const { return m_textures.size(); }

private:
    TextureCache() = default;

    std::unordered_map<std::string, RefPtr<Texture2D>> m_textures;
    std::unordered_set<std::string> m_failed;
    bool m_deferDecoding = false;
};

}  // namespace engine
