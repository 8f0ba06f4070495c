/*
 * Cuts atlas textures into named sprite frames as property-list files describe them, and hands the
 * frames out by name. A load reads the list, gets its atlas from TextureCache, checks every frame
 * against the atlas size and only then touches the shared maps. One map ties a frame name to its
 * frame and owning list, the other a list key to its atlas and whether all its frames are still in
 * place. Taking a frame from a list marks that list incomplete, so the next request reads the file
 * again instead of returning early. Frames must go before their atlas, because each one holds a
 * reference to it.
 */
#include "engine/resource/SpriteFrameCache.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/PropertyList.h"
#include "engine/resource/TextureCache.h"

namespace engine {
namespace {

const char* const kTag = "SpriteFrameCache";
const int64_t kFrameListFormat = 1;

// A name that normalizes to nothing is used as given, so two such names don't collapse into one
// empty key.
std::string keyFor(const std::string& relativeName) {
    std::string key = FileUtils::normalizeName(relativeName);
    return key.empty() ? relativeName : key;
}

// Keeps the slash, so a file name can be appended directly: "ui/main.plist" gives "ui/", and
// "main.plist" gives "".
std::string folderOf(const std::string& name) {
    size_t slash = name.rfind('/');
    return slash == std::string::npos ? "" : name.substr(0, slash + 1);
}

// A number member: integer or real. `fallback` is used when the key is absent; false when it is
// present but no number, or absent and required.
bool readNumber(const PlistValue& frame, const char* key, const float* fallback, float& out) {
    const PlistValue* member = frame.find(key);
    if (!member) {
        if (!fallback) return false;
        out = *fallback;
        return true;
    }
    if (!member->isNumber()) return false;
    out = static_cast<float>(member->asReal());
    // Checked after narrowing, so a real too large for a float, such as 1e300, is refused along
    // with NaN and infinity.
    return std::isfinite(out);
}

}  // namespace

// Holds plain values and no reference to the atlas, so a rejected list can be dropped without
// trace.
struct SpriteFrameCache::ParsedFrame {
    std::string name;
    Rect rect;
    Point offset;
    Size originalSize;
};

SpriteFrameCache* SpriteFrameCache::getInstance() {
    // Never destroyed: at exit the renderer is gone, and releasing the textures its frames hold would reach
    // it.
    static SpriteFrameCache* instance = new SpriteFrameCache();
    return instance;
}

// Stops at the first bad frame and changes no member. On false, `parsed` may still hold the frames
// before it, and the caller must discard them.
bool SpriteFrameCache::parseFrames(const std::string& listName, const PlistValue& frames,
                                   const Texture2D& atlas, std::vector<ParsedFrame>& parsed) const {
    const float atlasWidth = static_cast<float>(atlas.getPixelsWide());
    const float atlasHeight = static_cast<float>(atlas.getPixelsHigh());
    const float zero = 0;
    for (const auto& [name, frame] : frames.asDict()) {
        ParsedFrame entry;
        entry.name = name;
        float x, y, width, height, offsetX, offsetY;
        bool ok =
            frame.isDict() && readNumber(frame, "x", nullptr, x) && readNumber(frame, "y", nullptr, y) &&
            readNumber(frame, "width", nullptr, width) && readNumber(frame, "height", nullptr, height) &&
            readNumber(frame, "offsetX", &zero, offsetX) && readNumber(frame, "offsetY", &zero, offsetY);
        float sourceWidth = 0, sourceHeight = 0;
        // A frame without a source size counts as untrimmed: 32x16 with no sourceWidth or
        // sourceHeight gets 32x16. `ok` has to come first, since `width` and `height` are unset
        // when an earlier read failed.
        ok = ok && readNumber(frame, "sourceWidth", &width, sourceWidth) &&
             readNumber(frame, "sourceHeight", &height, sourceHeight);
        if (!ok) {
            ENGINE_LOGE(kTag,
                        "frame list %s: frame \"%s\" lacks a finite x, y, width or height, or has a bad "
                        "optional number",
                        listName.c_str(), name.c_str());
            return false;
        }
        // The untrimmed size and the offset are not bounded by the atlas; a picture's largest side is
        // their bound, so that a damaged list cannot make a sprite of absurd size.
        const float limit = static_cast<float>(Texture2D::kMaxSide);
        if (sourceWidth > limit || sourceHeight > limit || std::fabs(offsetX) > limit ||
            std::fabs(offsetY) > limit) {
            ENGINE_LOGE(kTag,
                        "frame list %s: frame \"%s\" claims a source of %gx%g at offset %g,%g, beyond %g",
                        listName.c_str(), name.c_str(), sourceWidth, sourceHeight, offsetX, offsetY, limit);
            return false;
        }
        // Touching the edge is allowed: in an atlas 256 wide, x 224 with width 32 ends at 256 and
        // passes, while x 225 ends at 257 and fails.
        if (width <= 0 || height <= 0 || x < 0 || y < 0 || x + width > atlasWidth ||
            y + height > atlasHeight || sourceWidth <= 0 || sourceHeight <= 0) {
            ENGINE_LOGE(kTag, "frame list %s: frame \"%s\" (%g,%g %gx%g) does not lie inside its %gx%g atlas",
                        listName.c_str(), name.c_str(), x, y, width, height, atlasWidth, atlasHeight);
            return false;
        }
        entry.rect = Rect(x, y, width, height);
        entry.offset = Point(offsetX, offsetY);
        entry.originalSize = Size(sourceWidth, sourceHeight);
        parsed.push_back(std::move(entry));
    }
    return true;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistRelativeName) {
    const std::string listKey = keyFor(plistRelativeName);
    auto known = m_loadedLists.find(listKey);
    if (known != m_loadedLists.end() && known->second.complete) return true;

    PlistValue root;
    if (!PropertyList::readFile(plistRelativeName, root)) return false;  // logged by the reader
    const PlistValue& metadata = root["metadata"];
    const PlistValue& frames = root["frames"];
    if (!root.isDict() || !metadata.isDict() || !frames.isDict()) {
        ENGINE_LOGE(kTag, "frame list %s has no metadata and frames dicts", plistRelativeName.c_str());
        return false;
    }
    if (!metadata["format"].isInteger() || metadata["format"].asInteger() != kFrameListFormat) {
        ENGINE_LOGE(kTag, "frame list %s is not of format %d", plistRelativeName.c_str(),
                    static_cast<int>(kFrameListFormat));
        return false;
    }
    const std::string textureName = metadata["texture"].asString();
    if (!metadata["texture"].isString() || textureName.empty() || textureName[0] == '/') {
        ENGINE_LOGE(kTag, "frame list %s names no atlas relative to its folder", plistRelativeName.c_str());
        return false;
    }

    TextureCache* textures = TextureCache::getInstance();
    // The texture name is relative to the list, not to the resource root: "ui/main.plist" naming
    // "main.png" looks up "ui/main.png".
    const std::string textureKey = keyFor(folderOf(listKey) + textureName);
    // Must be asked before addImage, after which the atlas is cached either way. The answer
    // decides whether this list may later remove it.
    const bool textureWasCached = textures->textureForKey(textureKey) != nullptr;
    Texture2D* atlas = textures->addImage(textureKey);
    if (!atlas) {
        ENGINE_LOGE(kTag, "frame list %s: its atlas %s did not load", plistRelativeName.c_str(),
                    textureKey.c_str());
        return false;
    }
    std::vector<ParsedFrame> parsed;
    if (!parseFrames(plistRelativeName, frames, *atlas, parsed)) {
        // All or nothing: the atlas this attempt brought in goes again.
        if (!textureWasCached) textures->removeTextureForKey(textureKey);
        return false;
    }

    // Nothing below can reject the list any more, so the map never shows part of a refused one.
    for (const ParsedFrame& entry : parsed) {
        SpriteFrame* frame = SpriteFrame::create(atlas, entry.rect, entry.offset, entry.originalSize);
        Entry& slot = m_frames[entry.name];
        // The later list wins a shared name. If A and B both define "hero", loading B takes it
        // over and marks A incomplete; a new slot has an empty owner, which markIncomplete
        // ignores.
        if (slot.owner != listKey) markIncomplete(slot.owner);
        slot = Entry{frame, listKey};
    }
    LoadedList& list = m_loadedLists[listKey];
    list.textureKey = textureKey;
    // Keeps an earlier true: when an incomplete list is read again its atlas may still be cached,
    // and plain assignment would forget that this list brought it in.
    list.loadedTexture = list.loadedTexture || !textureWasCached;
    list.complete = true;
    return true;
}

bool SpriteFrameCache::isLoaded(const std::string& plistRelativeName) const {
    auto known = m_loadedLists.find(keyFor(plistRelativeName));
    return known != m_loadedLists.end() && known->second.complete;
}

// Removes the atlas only if this list loaded it and the cache holds the last reference. Callers
// must drop the list's frames first, or their references keep the count above 1.
void SpriteFrameCache::releaseAtlas(const LoadedList& list) {
    if (!list.loadedTexture) return;
    TextureCache* textures = TextureCache::getInstance();
    Texture2D* atlas = textures->textureForKey(list.textureKey);
    if (atlas && atlas->getReferenceCount() == 1) textures->removeTextureForKey(list.textureKey);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plistRelativeName) {
    const std::string listKey = keyFor(plistRelativeName);
    for (auto it = m_frames.begin(); it != m_frames.end();) {
        // Matches by owner, not by name, so a frame that another list has since replaced stays.
        if (it->second.owner == listKey) {
            it = m_frames.erase(it);
        } else {
            ++it;
        }
    }
    auto known = m_loadedLists.find(listKey);
    if (known == m_loadedLists.end()) return;
    // Copied because the erase destroys the entry, and releaseAtlas still needs its texture key.
    LoadedList list = known->second;
    m_loadedLists.erase(known);
    releaseAtlas(list);
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    auto existing = m_frames.find(name);
    if (existing != m_frames.end()) markIncomplete(existing->second.owner);
    // The empty owner means no list: replacing or removing this frame later makes no list
    // incomplete.
    m_frames[name] = Entry{frame, ""};
}

// Looks only at what is already loaded and returns null for an unknown name. The pointer is
// borrowed: a caller that keeps it beyond the frame's removal needs its own reference.
SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
    auto found = m_frames.find(name);
    return found == m_frames.end() ? nullptr : found->second.frame.get();
}

void SpriteFrameCache::markIncomplete(const std::string& owner) {
    if (owner.empty()) return;
    auto known = m_loadedLists.find(owner);
    if (known != m_loadedLists.end()) known->second.complete = false;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto found = m_frames.find(name);
    if (found == m_frames.end()) return;
    markIncomplete(found->second.owner);
    m_frames.erase(found);
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = m_frames.begin(); it != m_frames.end();) {
        // A count of 1 is the map's own reference, so nobody else uses the frame. The list's
        // record and atlas stay, and the list is read again when next requested.
        if (it->second.frame->getReferenceCount() == 1) {
            markIncomplete(it->second.owner);
            it = m_frames.erase(it);
        } else {
            ++it;
        }
    }
}

void SpriteFrameCache::removeAllSpriteFrames() {
    std::unordered_map<std::string, Entry> droppedFrames;
    droppedFrames.swap(m_frames);
    // The frames have to die before the loop below, or their references would stop releaseAtlas
    // from removing any atlas they use.
    droppedFrames.clear();
    std::unordered_map<std::string, LoadedList> droppedLists;
    droppedLists.swap(m_loadedLists);
    for (const auto& [name, list] : droppedLists) releaseAtlas(list);
}

}  // namespace engine
