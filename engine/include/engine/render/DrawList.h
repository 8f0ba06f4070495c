#pragma once
// One frame's drawing, recorded instead of drawn: the director visits the scene into a draw list,
// compares it with the list it last presented, and replays it onto the real renderer only when the
// two differ. Whatever alters the picture — a moved, scaled or faded node, a new text, a swapped
// frame, a clip, a timeline, a node a game class draws by hand — reaches the output only through
// these calls, so the comparison misses nothing and no setter has to remember to mark a change.
//
// A texture is compared by its serial, never by its address; a list keeps raw texture pointers only
// to replay them in the frame that recorded them, while the scene's nodes still hold the textures.
#include <cstdint>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

class DrawList : public Renderer {
public:
    // Starts an empty frame. The colour is the director's and is not recorded.
    void clear(Color4B color) override;
    void drawTexture(Texture2D& texture, const Rect& source, const Quad& quad, Color4B tint) override;
    void drawSolid(const Quad& quad, Color4B color) override;
    void pushClip(const Rect& worldRect) override;
    void popClip() override;

    // Sends every recorded call, in order, to `target` (which has been cleared by the caller).
    void replay(Renderer& target) const;
    // Same calls with the same arguments and the same textures: the same picture.
    bool operator==(const DrawList& other) const { return m_commands == other.m_commands; }
    bool operator!=(const DrawList& other) const { return !(*this == other); }
    std::size_t size() const { return m_commands.size(); }

    // A list is no output: these do nothing, or report nothing.
    void setViewport(float, float, float) override {}
    Size getOutputSizeInPixels() const override { return Size(); }
    void present() override {}
    bool saveScreenshot(const std::string&) override { return false; }
    Color4B readPixel(int, int) override { return Color4B(); }

private:
    enum class Kind : std::uint8_t { Texture, Solid, PushClip, PopClip };
    struct Command {
        Kind kind;
        Color4B color;             // tint or fill
        std::uint64_t serial = 0;  // the texture's
        Texture2D* texture = nullptr;
        Rect rect;  // the texture's source pixels, or the clip in world points
        Quad quad;

        bool operator==(const Command& o) const {
            return kind == o.kind && color == o.color && serial == o.serial && rect == o.rect &&
                   quad.bl == o.quad.bl && quad.br == o.quad.br && quad.tl == o.quad.tl &&
                   quad.tr == o.quad.tr;
        }
    };

    std::vector<Command> m_commands;  // keeps its capacity from frame to frame
};

}  // namespace engine
