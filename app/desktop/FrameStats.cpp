/*
 * Stands in front of the real renderer to time frames, and writes the figures to a file when it is
 * destroyed. clear() marks the end of a frame's update work, present() the end of its drawing, and
 * closeFrame() turns those marks into one record. With a window, afterFrame() closes the frame, so
 * undrawn frames can be recorded too; without one, present() closes it. Each record starts from
 * m_lastEndCpuMs, left by the one before. The drawing calls are forwarded unchanged.
 */
#include "FrameStats.h"

#include <cxxabi.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <typeinfo>

#include "engine/app/Director.h"
#include "engine/scene/Scene.h"

namespace {

// Joins the two fields into milliseconds: 2 s and 500000000 ns give 2500.
double clockMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The monotonic clock does not jump when the system's time is set, so differences between two
// readings hold.
double wallMs() {
    return clockMs(CLOCK_MONOTONIC);
}

// Only the main thread's time: the mixer's thread is not part of a frame's cost.
double threadCpuMs() {
    return clockMs(CLOCK_THREAD_CPUTIME_ID);
}

// Time since the epoch, which a script that starts the program can compare with its own clock.
std::int64_t realtimeNs() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Names the scene's actual class, since typeid on a reference to a polymorphic object looks at the
// object itself. If demangling fails, the raw name is used.
std::string className(const engine::Scene& scene) {
    const char* mangled = typeid(scene).name();
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && plain ? plain : mangled;
    // The demangler allocates with malloc, so the buffer is freed here; on failure it is null,
    // which free() accepts.
    std::free(plain);
    return name;
}

}  // namespace

std::unique_ptr<FrameStats> FrameStats::fromEnvironment(engine::Renderer* inner) {
    const char* path = std::getenv("GLINTFALL_FRAME_STATS");
    const char* exitAfter = std::getenv("GLINTFALL_EXIT_AFTER_FRAMES");
    // Either variable is enough. With only the frame limit set, the run stops on time but no file
    // is written.
    if (!inner || ((!path || !*path) && (!exitAfter || !*exitAfter))) return nullptr;
    // Text that is not a number gives 0, which means no limit, and negative values are brought to
    // the same.
    long frames = exitAfter ? std::strtol(exitAfter, nullptr, 10) : 0;
    if (frames < 0) frames = 0;
    std::unique_ptr<FrameStats> stats(new FrameStats(inner, path ? path : "", frames));
    engine::Director* director = engine::Director::getInstance();
    if (!director->getRenderer()) {
        stats->m_headless = true;
        // The director gets a plain pointer while the caller owns the object; the destructor takes
        // the pointer back.
        director->setRenderer(stats.get());
    }
    return stats;
}

FrameStats::FrameStats(engine::Renderer* inner, std::string path, long exitAfterFrames)
    : m_inner(inner), m_path(std::move(path)), m_exitAfterFrames(exitAfterFrames) {
    m_frames.reserve(exitAfterFrames > 0 ? size_t(exitAfterFrames) : 4096);
    // The starting point for the first frame, whose CPU time therefore counts from here.
    m_lastEndCpuMs = threadCpuMs();
}

FrameStats::~FrameStats() {
    engine::Director* director = engine::Director::getInstance();
    // Touches the director only if this object is still its renderer, so one installed since is
    // left alone.
    if (director->getRenderer() == this) director->setRenderer(m_headless ? nullptr : m_inner);
    // Must come before writeFile(), which prints the lines gathered here.
    writeMemory();
    writeFile();
}

void FrameStats::afterFrame() {
    if (!m_headless) closeFrame();
}

void FrameStats::closeFrame() {
    // Both clocks are read before any bookkeeping, so that work is not charged to the frame.
    double wall = wallMs(), cpu = threadCpuMs();
    // The end of the first closed frame becomes time zero, so its end_ms is 0.
    if (m_firstEndWallMs < 0) m_firstEndWallMs = wall;
    // Comes before the record is filled, so that a scene that has just started is the one the
    // frame points to.
    noteScene();
    Frame f;
    f.endMs = wall - m_firstEndWallMs;
    f.frameCpuMs = cpu - m_lastEndCpuMs;
    f.drawn = m_drawnThisFrame;
    f.drawWallMs = m_drawnThisFrame ? m_drawWallThisFrameMs : 0;
    // With nothing drawn, the frame's whole CPU time counts as update.
    f.updateCpuMs = m_drawnThisFrame ? m_updateCpuThisFrameMs : f.frameCpuMs;
    f.drawCalls = m_drawnThisFrame ? m_drawCallsThisFrame : 0;
    // Index of the latest scene noted, or -1 while there has been none.
    f.scene = int(m_scenes.size()) - 1;
    f.step = engine::Director::getInstance()->getTotalFrames();
    // Appending never allocates within the frames asked for, so the record does not move the figures.
    if (!m_path.empty()) m_frames.push_back(f);
    // Read again after the bookkeeping, so that its cost falls between two frames and belongs to
    // neither.
    m_lastEndCpuMs = threadCpuMs();
    m_drawnThisFrame = false;
    if (m_exitAfterFrames > 0 &&
        long(engine::Director::getInstance()->getTotalFrames()) >= m_exitAfterFrames) {
        // Takes the figures before the director is told to end; the destructor's later call finds
        // them and keeps them.
        writeMemory();
        engine::Director::getInstance()->end();
    }
}

void FrameStats::noteScene() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // Compares with the last scene only, so going from one scene to a second and back gives three
    // entries.
    if (!scene || scene == m_lastScene) return;
    m_lastScene = scene;
    m_scenes.push_back(className(*scene));
    // Keeps this list as long as m_scenes; the 0 stands for "not presented yet" until present()
    // fills it in.
    m_scenePresentNs.push_back(0);
}

void FrameStats::writeMemory() {
    if (!m_memory.empty()) return;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        for (const char* key : {"VmRSS:", "RssAnon:", "RssFile:", "VmHWM:"}) {
            if (line.rfind(key, 0) != 0) continue;
            // "VmRSS:	   38000 kB" -> "# VmRSS 38000"
            std::string value = line.substr(std::string(key).size());
            // Skips the leading blanks and stops at the unit. The key then loses its colon, so the
            // stored line reads "# VmRSS_kB 38000".
            long kb = std::strtol(value.c_str(), nullptr, 10);
            m_memory.push_back("# " + std::string(key, std::string(key).size() - 1) + "_kB " +
                               std::to_string(kb));
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // User and system time of all the process's threads, unlike the per-frame figures, which cover
    // one thread.
    double cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                 double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    char line[64];
    std::snprintf(line, sizeof line, "# process_cpu_s %.3f", cpu);
    m_memory.push_back(line);
    std::snprintf(line, sizeof line, "# frames %lu", engine::Director::getInstance()->getTotalFrames());
    m_memory.push_back(line);
    std::snprintf(line, sizeof line, "# drawn_frames %lu", engine::Director::getInstance()->getDrawnFrames());
    m_memory.push_back(line);
}

// "# key value" lines, then "frame end_ms update_cpu_ms draw_wall_ms frame_cpu_ms drawn scene step
// draw_calls" lines.
void FrameStats::writeFile() const {
    if (m_path.empty()) return;
    FILE* out = std::fopen(m_path.c_str(), "w");
    // A file that cannot be opened costs the statistics but does not stop the shutdown.
    if (!out) {
        std::fprintf(stderr, "glintfall: cannot write the frame statistics %s\n", m_path.c_str());
        return;
    }
    std::fprintf(out, "# first_present_realtime_ns %lld\n", static_cast<long long>(m_firstPresentRealtimeNs));
    for (const std::string& line : m_memory) std::fprintf(out, "%s\n", line.c_str());
    for (size_t i = 0; i < m_scenes.size(); ++i)
        std::fprintf(out, "# scene %zu %s\n", i, m_scenes[i].c_str());
    for (size_t i = 0; i < m_scenePresentNs.size(); ++i)
        std::fprintf(out, "# scene_first_present_realtime_ns %zu %lld\n", i,
                     static_cast<long long>(m_scenePresentNs[i]));
    for (size_t i = 0; i < m_frames.size(); ++i) {
        const Frame& f = m_frames[i];
        std::fprintf(out, "%zu %.3f %.4f %.4f %.4f %d %d %lu %d\n", i, f.endMs, f.updateCpuMs, f.drawWallMs,
                     f.frameCpuMs, f.drawn ? 1 : 0, f.scene, f.step, f.drawCalls);
    }
    std::fclose(out);
}

// --- forwarding ---------------------------------------------------------------------------------------

void FrameStats::setViewport(float scale, float offsetX, float offsetY) {
    m_inner->setViewport(scale, offsetX, offsetY);
}

engine::Size FrameStats::getOutputSizeInPixels() const {
    return m_inner->getOutputSizeInPixels();
}

void FrameStats::clear(engine::Color4B color) {
    // Read before the inner clear, so that clearing counts as drawing. If the last frame ended at
    // 100 ms of CPU time and this reads 104, the update took 4 ms.
    m_clearCpuMs = threadCpuMs();
    m_clearWallMs = wallMs();
    m_drawing = true;
    m_inner->clear(color);
    m_drawCalls = m_inner->drawCallCount();
}

void FrameStats::drawTexture(engine::Texture2D& texture, const engine::Rect& source, const engine::Quad& quad,
                             engine::Color4B tint) {
    m_inner->drawTexture(texture, source, quad, tint);
    m_drawCalls = m_inner->drawCallCount();
}

void FrameStats::drawSolid(const engine::Quad& quad, engine::Color4B color) {
    m_inner->drawSolid(quad, color);
    m_drawCalls = m_inner->drawCallCount();
}

void FrameStats::pushClip(const engine::Rect& worldRect) {
    m_inner->pushClip(worldRect);
}

void FrameStats::popClip() {
    m_inner->popClip();
}

void FrameStats::present() {
    m_inner->present();
    // Read after present: a batching renderer issues its last draw call there.
    m_drawCalls = m_inner->drawCallCount();
    std::int64_t now = realtimeNs();
    if (m_firstPresentRealtimeNs == 0) m_firstPresentRealtimeNs = now;
    // Gives a new scene its entry before the next line stamps its first present.
    noteScene();
    if (!m_scenePresentNs.empty() && m_scenePresentNs.back() == 0) m_scenePresentNs.back() = now;
    // A present without a clear before it is forwarded but not counted as a drawn frame.
    if (!m_drawing) return;
    m_drawing = false;
    m_drawnThisFrame = true;
    // Includes the inner present: from a clear at 200 ms to here at 206 ms gives 6 ms of drawing.
    m_drawWallThisFrameMs = wallMs() - m_clearWallMs;
    m_drawCallsThisFrame = m_drawCalls;
    m_updateCpuThisFrameMs = m_clearCpuMs - m_lastEndCpuMs;
    if (m_headless) closeFrame();
}

bool FrameStats::saveScreenshot(const std::string& path) {
    return m_inner->saveScreenshot(path);
}

engine::Color4B FrameStats::readPixel(int x, int y) {
    return m_inner->readPixel(x, y);
}

bool FrameStats::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    return m_inner->readPixels(rgba, width, height);
}
