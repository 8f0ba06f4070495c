#pragma once
// Measurement hooks of the desktop program, off unless the environment asks for them:
//   GLINTFALL_FRAME_STATS=FILE       one line a frame of the window loop (its cost) and a summary
//                                    (first drawn frame, scene changes, memory, process CPU) in FILE;
//   GLINTFALL_EXIT_AFTER_FRAMES=N    the window loop ends after N frames.
// A headless run has no window loop and draws nothing between screenshots; measured, it draws every
// frame off-screen through this and a frame's record closes at its present, so that its figures
// include the drawing a device would do.
// bench/measure_desktop.sh reads FILE; the format is described there and in writeFile().
//
// It stands between the director and the real renderer and forwards every call, so that it sees where
// a frame's drawing starts (clear) and ends (present) without the engine knowing it is measured.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"

class FrameStats : public engine::Renderer {
public:
    // Null unless one of the variables is set. `inner` must outlive the result.
    static std::unique_ptr<FrameStats> fromEnvironment(engine::Renderer* inner);
    // Writes FILE and, if the director still draws through this, hands it back the inner renderer.
    ~FrameStats() override;

    // The window loop's after-frame hook: closes the frame's record, ends the loop after N frames.
    void afterFrame();

    void setViewport(float scale, float offsetX, float offsetY) override;
    engine::Size getOutputSizeInPixels() const override;
    void clear(engine::Color4B color) override;
    void drawTexture(engine::Texture2D& texture, const engine::Rect& source, const engine::Quad& quad,
                     engine::Color4B tint) override;
    void drawSolid(const engine::Quad& quad, engine::Color4B color) override;
    void pushClip(const engine::Rect& worldRect) override;
    void popClip() override;
    void present() override;
    // The loading scene's uploads are the inner renderer's, and counted in the loading frame.
    void prepare(engine::Texture2D& texture) override { m_inner->prepare(texture); }
    bool saveScreenshot(const std::string& path) override;
    engine::Color4B readPixel(int x, int y) override;
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;

private:
    struct Frame {
        double endMs;        // wall time at the end of the frame, from the first frame's end
        double updateCpuMs;  // main-thread CPU from the previous frame's end to the start of drawing
        double drawWallMs;   // wall time from clear to the end of present; 0 when not drawn
        double frameCpuMs;   // main-thread CPU from the previous frame's end to this one's
        int scene;           // index into m_scenes of the scene running at the end of the frame
        unsigned long step;  // the director's frame count: a screenshot's extra draw repeats it
        int drawCalls;       // the inner renderer's own count at present; 0 when not drawn
        bool drawn;
    };

    FrameStats(engine::Renderer* inner, std::string path, long exitAfterFrames);
    void closeFrame();
    void noteScene();
    void writeMemory();
    void writeFile() const;

    engine::Renderer* m_inner;
    std::string m_path;
    long m_exitAfterFrames;  // 0: never

    std::vector<Frame> m_frames;
    std::vector<std::string> m_scenes;           // class names in the order they ran
    std::vector<std::int64_t> m_scenePresentNs;  // realtime of each scene's first present; 0: none
    bool m_headless = false;                     // installed itself; frames close at present
    const void* m_lastScene = nullptr;
    std::int64_t m_firstPresentRealtimeNs = 0;
    double m_firstEndWallMs = -1;
    double m_lastEndCpuMs = 0;
    double m_clearWallMs = 0;
    double m_clearCpuMs = 0;
    bool m_drawing = false;
    bool m_drawnThisFrame = false;
    double m_drawWallThisFrameMs = 0;
    double m_updateCpuThisFrameMs = 0;
    int m_drawCallsThisFrame = 0;
    std::vector<std::string> m_memory;  // "# key value" lines, taken once the frames were counted
};
