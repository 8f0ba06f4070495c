#pragma once
// Named sprite frames, most of them from frame lists (docs/frame-list-format.md). Frame names are
// unique in the process: a later list or addSpriteFrame replaces a frame of the same name, and the
// frame then belongs to its new source, so removing a list removes exactly the frames it still owns.
// The cache holds one reference to each frame. Main thread only; the cache lives until the process
// ends.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

class PlistValue;

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    // Reads a frame list found through FileUtils and its atlas (named relative to the list's folder)
    // through the texture cache, and adds its frames. All or nothing: a list or atlas that fails to
    // read changes nothing and gives false (logged). A list that is already loaded is not read again.
    bool addSpriteFramesWithFile(const std::string& plistRelativeName);
    bool isLoaded(const std::string& plistRelativeName) const;
    // Removes the frames the list added and still owns. When the list was the one that loaded its
    // atlas and nothing else holds the atlas any more, the atlas leaves the texture cache too, so that
    // an area's pictures are freed when its lists are removed.
    void removeSpriteFramesFromFile(const std::string& plistRelativeName);

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // The frame of that name, or null.
    SpriteFrame* spriteFrameByName(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    // Drops every frame nothing else holds. A list that loses a frame this way counts as not loaded,
    // so that adding it again brings the frame back.
    void removeUnusedSpriteFrames();
    void removeAllSpriteFrames();
    size_t getSpriteFrameCount() const { return m_frames.size(); }

private:
    struct Entry {
        RefPtr<SpriteFrame> frame;
        std::string owner;  // the normalized frame-list name, or "" for addSpriteFrame
    };
    struct LoadedList {
        std::string textureKey;
        bool loadedTexture = false;  // the texture was not cached before this list asked for it
        bool complete = true;        // false once one of its frames was removed on its own
    };
    struct ParsedFrame;

    bool parseFrames(const std::string& listName, const PlistValue& frames, const Texture2D& atlas,
                     std::vector<ParsedFrame>& parsed) const;
    void markIncomplete(const std::string& owner);
    void releaseAtlas(const LoadedList& list);

    SpriteFrameCache() = default;

    std::unordered_map<std::string, Entry> m_frames;
    std::unordered_map<std::string, LoadedList> m_loadedLists;
};

}  // namespace engine
