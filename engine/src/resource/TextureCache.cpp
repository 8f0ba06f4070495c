#include "engine/resource/TextureCache.h"

#include "engine/base/Log.h"
#include "engine/resource/FileUtils.h"

namespace engine {
namespace {

const char* const kTag = "TextureCache";

// "img/./a.png" and "img/a.png" are one file and get one texture.
std::string keyFor(const std::string& relativeName) {
    std::string key = FileUtils::normalizeName(relativeName);
    return key.empty() ? relativeName : key;
}

}  // namespace

TextureCache* TextureCache::getInstance() {
    // Never destroyed: at exit the renderer is gone, and releasing its textures then would reach it.
    static TextureCache* instance = new TextureCache();
    return instance;
}

Texture2D* TextureCache::addImage(const std::string& relativeName) {
    std::string key = keyFor(relativeName);
    auto cached = m_textures.find(key);
    if (cached != m_textures.end()) return cached->second.get();
    if (m_failed.count(key) != 0) return nullptr;

    std::string bytes;
    // Deferred, a picture's header is all that is read now (a JPEG's frame header may follow its
    // metadata, hence more than a PNG needs).
    constexpr size_t kHeaderBytes = 64 * 1024;
    if (!FileUtils::getInstance()->getFileData(relativeName, bytes,
                                               m_deferDecoding ? kHeaderBytes : SIZE_MAX)) {
        ENGINE_LOGE(kTag, "missing picture \"%s\"", relativeName.c_str());
        m_failed.insert(key);
        return nullptr;
    }
    // Texture2D logs a picture that does not decode.
    Texture2D* texture = m_deferDecoding ? Texture2D::createDeferred(bytes, relativeName) : nullptr;
    if (!texture && m_deferDecoding && bytes.size() == kHeaderBytes &&
        !FileUtils::getInstance()->getFileData(relativeName, bytes)) {
        ENGINE_LOGE(kTag, "cannot read picture \"%s\"", relativeName.c_str());
        m_failed.insert(key);
        return nullptr;
    }
    if (!texture) texture = Texture2D::createWithImageData(bytes, relativeName);
    if (!texture) {
        m_failed.insert(key);
        return nullptr;
    }
    texture->setSourceFile(relativeName);
    m_textures.emplace(key, texture);
    return texture;
}

size_t TextureCache::getDeferredCount() const {
    size_t count = 0;
    for (const auto& entry : m_textures) count += entry.second->isDeferred() ? 1 : 0;
    return count;
}

Texture2D* TextureCache::textureForKey(const std::string& relativeName) const {
    auto cached = m_textures.find(keyFor(relativeName));
    return cached == m_textures.end() ? nullptr : cached->second.get();
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture) return;
    for (auto it = m_textures.begin(); it != m_textures.end(); ++it) {
        if (it->second == texture) {
            m_textures.erase(it);
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& relativeName) {
    m_textures.erase(keyFor(relativeName));
}

void TextureCache::removeUnusedTextures() {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (it->second->getReferenceCount() == 1) {
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() {
    // Emptied through a swap, so a texture's destruction never sees a half-cleared map.
    std::unordered_map<std::string, RefPtr<Texture2D>> dropped;
    dropped.swap(m_textures);
    m_failed.clear();
}

}  // namespace engine
