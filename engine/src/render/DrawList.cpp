/*
 * Records drawing calls as commands and replays them in the same order on another renderer. Order
 * matters because a clip applies to the draws between its push and its pop. Replaying changes
 * nothing in the list, so it can be repeated until clear().
 */
#include "engine/render/DrawList.h"

#include "engine/render/Texture2D.h"

namespace engine {

// The colour is not recorded, so a replay does not clear the target.
void DrawList::clear(Color4B) {
    m_commands.clear();
    m_drawCalls = 0;
}

void DrawList::drawTexture(Texture2D& texture, const Rect& source, const Quad& quad, Color4B tint) {
    // Nothing of a fully transparent draw reaches the picture: leaving it out lets a node fade out and
    // stay out without redrawing.
    if (tint.a == 0) return;
    ++m_drawCalls;
    // Only the texture's address is stored; the texture must still exist when replay() uses it.
    m_commands.push_back(Command{Kind::Texture, tint, texture.getSerial(), &texture, source, quad});
}

void DrawList::drawSolid(const Quad& quad, Color4B color) {
    if (color.a == 0) return;
    ++m_drawCalls;
    m_commands.push_back(Command{Kind::Solid, color, 0, nullptr, Rect(), quad});
}

// Clips are recorded but not counted in m_drawCalls.
void DrawList::pushClip(const Rect& worldRect) {
    m_commands.push_back(Command{Kind::PushClip, Color4B(), 0, nullptr, worldRect, Quad{}});
}

void DrawList::popClip() {
    m_commands.push_back(Command{Kind::PopClip, Color4B(), 0, nullptr, Rect(), Quad{}});
}

void DrawList::replay(Renderer& target) const {
    for (const Command& c : m_commands) {
        switch (c.kind) {
            case Kind::Texture: target.drawTexture(*c.texture, c.rect, c.quad, c.color); break;
            case Kind::Solid: target.drawSolid(c.quad, c.color); break;
            case Kind::PushClip: target.pushClip(c.rect); break;
            case Kind::PopClip: target.popClip(); break;
        }
    }
}

}  // namespace engine
