#pragma once
// Holds one atlas picture alive and draws the sprites added to it (which must use that atlas). Our
// renderer batches nothing by itself, so the node's value is in ownership: while it exists, its
// atlas stays in the texture cache.
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

namespace engine {

class SpriteBatchNode : public Node {
public:
    // The picture through the texture cache; null (logged) when it cannot be loaded.
    static SpriteBatchNode* create(const std::string& fileName);
    static SpriteBatchNode* createWithTexture(Texture2D* texture);

    Texture2D* getTexture() const { return m_texture.get(); }

private:
    SpriteBatchNode() = default;
    RefPtr<Texture2D> m_texture;
};

}  // namespace engine
