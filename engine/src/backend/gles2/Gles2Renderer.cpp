/*
 * Draws textured and solid quads with OpenGL ES 2, gathering them on the CPU and sending each run
 * that shares a texture as one draw call. A frame starts with clear(), which resets the GL state
 * and uploads the projection; drawTexture() and drawSolid() then append vertices through
 * addQuad(), and flush() draws them. Anything that changes how pending quads would look, such as
 * the viewport, the clip or the texture, flushes first. Texture copies are uploaded on demand and
 * carry a generation number, which is how contextLost() invalidates them without visiting them.
 * The GL calls need the renderer's context current on the calling thread.
 */
#include "engine/backend/Gles2Renderer.h"

#include <GLES2/gl2.h>
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <unordered_set>

#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "render/ClipStack.h"

namespace engine {
namespace {

const char* const kTag = "Gles2Renderer";

// A batch holds at most this many quads; 16-bit indices reach 65536 vertices.
constexpr int kMaxQuads = 4096;

// Positions arrive in output pixels with y upwards. With uPixelToClip = 2 / size, on an output
// 1280 wide x = 0 gives -1, x = 640 gives 0 and x = 1280 gives 1.
const char* const kVertexShader = R"(
attribute vec2 aPosition;
attribute vec2 aTexCoord;
attribute vec4 aColor;
uniform vec2 uPixelToClip;
varying vec2 vTexCoord;
varying vec4 vColor;
void main() {
    gl_Position = vec4(aPosition * uPixelToClip - 1.0, 0.0, 1.0);
    vTexCoord = aTexCoord;
    vColor = aColor;
}
)";

// Atlases are 2048 texels wide: a medium-precision coordinate (10 bits on some phones) would land
// between texels, so the fragment shader asks for high precision wherever the GPU has it.
const char* const kFragmentShader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D uTexture;
varying vec2 vTexCoord;
varying vec4 vColor;
void main() {
    gl_FragColor = texture2D(uTexture, vTexCoord) * vColor;
}
)";

// These slots are bound to the shader's attribute names before linking, so the vertex layout can
// be described without asking the program where its attributes ended up.
enum Attribute : GLuint { kPosition = 0, kTexCoord = 1, kColor = 2 };

// A texture's GPU copy, tagged with the context it lives in: after a lost context the name means
// nothing (or another texture in the new one), so the copy is neither used nor deleted.
struct GlTexture {
    GLuint name;
    std::uint64_t generation;
    bool smooth;  // its filter: linear, or nearest
};

// Acts on whichever texture is bound, so bind first. Neither filter reads mipmaps; GL's default
// minifying filter does, and a larger texture that has just its base level would then sample as
// black.
void setFilter(bool smooth) {
    const GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

// Shared by all renderers, so no two contexts set up here get the same number, even when setup
// fails halfway.
std::atomic<std::uint64_t> g_nextGeneration{1};
std::mutex g_liveMutex;
// Generations whose context still exists; read and changed under g_liveMutex. A texture copy may
// outlive its renderer, so its deleter asks this set rather than the renderer.
std::unordered_set<std::uint64_t> g_liveGenerations;

// Erasing a generation that was never inserted does nothing, so this may follow a setup that
// failed before it went live.
void setLive(std::uint64_t generation, bool live) {
    std::lock_guard<std::mutex> lock(g_liveMutex);
    if (live) {
        g_liveGenerations.insert(generation);
    } else {
        g_liveGenerations.erase(generation);
    }
}

// The deleter handed to Texture2D along with each copy. The CPU-side record is freed in either
// case; the GL name is deleted just while its generation is live.
void destroyGlTexture(void* copy) {
    auto* texture = static_cast<GlTexture*>(copy);
    {
        // The lock is held across the delete as well as the lookup, so the generation cannot be
        // retired between the two.
        std::lock_guard<std::mutex> lock(g_liveMutex);
        if (g_liveGenerations.count(texture->generation) != 0) glDeleteTextures(1, &texture->name);
    }
    delete texture;
}

// Returns 0 on failure, a value GL never gives to a real shader, so callers can test the result
// directly.
GLuint compile(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char info[1024] = {0};
        glGetShaderInfoLog(shader, sizeof info - 1, nullptr, info);
        ENGINE_LOGE(kTag, "a shader does not compile: %s", info);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

// The GL names of one context. A null m_objects means there is nothing to draw with: the drawing
// methods return early and the destructor deletes nothing.
struct Gles2Renderer::Objects {
    GLuint program = 0;
    GLint pixelToClip = -1;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    GLuint white = 0;  // solid quads sample it
};

Gles2Renderer::Gles2Renderer() : m_clips(std::make_unique<ClipStack>()) {}

std::unique_ptr<Gles2Renderer> Gles2Renderer::create(int width, int height) {
    // glGetString returns null when no context is current, which makes it a cheap test before any
    // object is created.
    if (glGetString(GL_VERSION) == nullptr) {
        ENGINE_LOGE(kTag, "no OpenGL ES context is current on this thread");
        return nullptr;
    }
    std::unique_ptr<Gles2Renderer> renderer(new Gles2Renderer());
    renderer->setOutputSize(width, height);
    // Room for a full batch, 4096 * 4 = 16384 vertices, so addQuad() does not reallocate while it
    // fills one.
    renderer->m_vertices.reserve(kMaxQuads * 4);
    if (!renderer->makeObjects()) return nullptr;
    ENGINE_LOGI(kTag, "drawing with %s (%s)", reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    return renderer;
}

Gles2Renderer::~Gles2Renderer() {
    // Null after a failed setup, or after a lost context that could not be rebuilt; there are then
    // no names to delete.
    if (!m_objects) return;
    glDeleteProgram(m_objects->program);
    glDeleteBuffers(1, &m_objects->vertexBuffer);
    glDeleteBuffers(1, &m_objects->indexBuffer);
    glDeleteTextures(1, &m_objects->white);
    // Textures still holding copies of this context delete nothing from now on.
    setLive(m_generation, false);
}

// Builds everything the renderer needs in the current context; used both by create() and after a
// lost context. The objects are collected in a local and moved into m_objects near the end, so a
// shader that fails to compile or link leaves m_objects null.
bool Gles2Renderer::makeObjects() {
    // Taking a new number is what makes older texture copies stale: textureFor() compares theirs
    // with this one.
    m_generation = g_nextGeneration.fetch_add(1);
    auto objects = std::make_unique<Objects>();
    GLuint vertex = compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fragment = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vertex || !fragment) {
        if (vertex) glDeleteShader(vertex);
        if (fragment) glDeleteShader(fragment);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Attribute locations take effect at link time, so they must be bound before glLinkProgram.
    glBindAttribLocation(program, kPosition, "aPosition");
    glBindAttribLocation(program, kTexCoord, "aTexCoord");
    glBindAttribLocation(program, kColor, "aColor");
    glLinkProgram(program);
    // The shaders are attached, so GL only marks them here and frees them together with the
    // program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        char info[1024] = {0};
        glGetProgramInfoLog(program, sizeof info - 1, nullptr, info);
        ENGINE_LOGE(kTag, "the shaders do not link: %s", info);
        glDeleteProgram(program);
        return false;
    }
    objects->program = program;
    objects->pixelToClip = glGetUniformLocation(program, "uPixelToClip");
    glUseProgram(program);
    // The sampler reads texture unit 0, the unit active by default, so the code can bind textures
    // without selecting a unit.
    glUniform1i(glGetUniformLocation(program, "uTexture"), 0);

    // The index pattern is the same for every batch, so it is built once. Corners come as bl, br,
    // tl, tr; quad 1 has base 4 and yields 4, 5, 6 and 6, 5, 7, two triangles sharing the br-tl
    // diagonal. The last vertex is 16383, well within 16 bits.
    std::vector<GLushort> indices(kMaxQuads * 6);
    for (int q = 0; q < kMaxQuads; ++q) {
        const GLushort base = static_cast<GLushort>(q * 4);
        const GLushort quad[6] = {base,
                                  GLushort(base + 1),
                                  GLushort(base + 2),
                                  GLushort(base + 2),
                                  GLushort(base + 1),
                                  GLushort(base + 3)};
        std::memcpy(&indices[q * 6], quad, sizeof quad);
    }
    glGenBuffers(1, &objects->indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, objects->indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(GLushort)), indices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &objects->vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, objects->vertexBuffer);
    glEnableVertexAttribArray(kPosition);
    glEnableVertexAttribArray(kTexCoord);
    glEnableVertexAttribArray(kColor);
    // GL records the buffer bound at this moment with each pointer. flush() refills that same
    // buffer name, so the layout need not be described again for each batch.
    glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glVertexAttribPointer(kTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, u)));
    // GL_TRUE normalises the bytes: 255 reaches the shader as 1.0, so a white tint leaves the
    // texture's colour unchanged.
    glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, r)));

    // One white texel lets solid quads use the same shader as pictures: white times the vertex
    // colour is that colour.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &objects->white);
    glBindTexture(GL_TEXTURE_2D, objects->white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // Pictures keep straight alpha, as SDL's blend mode expects: colour by the source's alpha, and
    // the output's alpha accumulated the way SDL accumulates it.
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    m_objects = std::move(objects);
    m_batchTexture = nullptr;
    setLive(m_generation, true);
    // Checks the calls above in one go. m_objects is already set, so when create() drops the
    // renderer on failure its destructor still deletes these names.
    return glGetError() == GL_NO_ERROR;
}

// Call with the new context current. Texture copies are not touched here; each is uploaded again
// when it is next drawn or prepared, because its generation no longer matches.
bool Gles2Renderer::contextLost() {
    // The names died with the old context: nothing to delete, only to forget.
    setLive(m_generation, false);
    m_objects.reset();
    m_vertices.clear();
    m_clips->clear();
    if (!makeObjects()) {
        ENGINE_LOGE(kTag, "the new GL context cannot draw");
        return false;
    }
    // A new context has its own viewport, so the remembered size is applied again.
    setOutputSize(m_width, m_height);
    return true;
}

// Asks GL whether the names still exist, which reveals a context that was replaced without
// contextLost() being called.
bool Gles2Renderer::objectsAlive() const {
    return m_objects && glIsProgram(m_objects->program) == GL_TRUE &&
           glIsBuffer(m_objects->vertexBuffer) == GL_TRUE;
}

void Gles2Renderer::setOutputSize(int width, int height) {
    // At least 1, because clear() divides by both sizes.
    m_width = std::max(width, 1);
    m_height = std::max(height, 1);
    glViewport(0, 0, m_width, m_height);
}

void Gles2Renderer::setViewport(float scale, float offsetX, float offsetY) {
    // Pending vertices were already transformed with the old scale, but their filter is chosen at
    // flush time from m_smooth, so they must be drawn before it changes.
    flush();
    // One design point to one pixel: nearest texels give exactly the pixels of the pictures (and of
    // SDL's renderer). At any other scale a texel spans a fraction of pixels, and linear filtering
    // keeps text and edges smooth.
    m_smooth = std::fabs(scale - 1.0f) > 0.001f;
    m_scale = scale;
    m_offsetX = offsetX;
    m_offsetY = offsetY;
}

Size Gles2Renderer::getOutputSizeInPixels() const {
    return Size(static_cast<float>(m_width), static_cast<float>(m_height));
}

// Starts a frame. Quads still pending are dropped rather than drawn, since the clear would cover
// them.
void Gles2Renderer::clear(Color4B color) {
    m_drawCalls = 0;
    m_vertices.clear();
    m_clips->clear();
    if (!m_objects) return;
    // glClear obeys the scissor box, so a clip left over from the last frame would leave part of
    // the output uncleared.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, m_width, m_height);
    glUseProgram(m_objects->program);
    // The one place the projection is uploaded: after setup or a change of size, quads are placed
    // correctly from the next clear() on.
    glUniform2f(m_objects->pixelToClip, 2.0f / float(m_width), 2.0f / float(m_height));
    glClearColor(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

// Returns the texture's GlTexture for the current context, uploading it first when there is none
// or its generation is old. Null means the pixels could not be loaded or uploaded; no copy is
// stored then, so the next call tries again.
void* Gles2Renderer::textureFor(Texture2D& texture) {
    if (auto* copy = static_cast<GlTexture*>(texture.rendererTexture(this));
        copy && copy->generation == m_generation)
        return copy;
    if (!texture.hasPixels() && !texture.reloadPixels()) return nullptr;
    SDL_Surface* pixels = texture.surface();
    const int w = texture.getPixelsWide(), h = texture.getPixelsHigh();
    std::vector<uint8_t> packed;
    const void* data = pixels->pixels;
    // Core ES 2 cannot skip padding at the end of a row, so a padded surface is copied tightly.
    // With w = 3 a row needs 12 bytes; a pitch of 16 would otherwise shift each following row.
    if (pixels->pitch != w * 4) {
        packed.resize(size_t(w) * size_t(h) * 4);
        for (int y = 0; y < h; ++y)
            std::memcpy(&packed[size_t(y) * size_t(w) * 4],
                        static_cast<const uint8_t*>(pixels->pixels) + y * pixels->pitch, size_t(w) * 4);
        data = packed.data();
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    // The pending batch binds its own texture when it is flushed.
    glBindTexture(GL_TEXTURE_2D, name);
    setFilter(m_smooth);
    // ES 2 requires clamping for textures whose sides are not powers of two; under the default
    // repeat mode they would sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, data);
    if (GLenum error = glGetError(); error != GL_NO_ERROR) {
        ENGINE_LOGE(kTag, "cannot upload a %dx%d texture (GL error 0x%x)", w, h, error);
        glDeleteTextures(1, &name);
        return nullptr;
    }
    ++m_uploads;
    auto* copy = new GlTexture{name, m_generation, m_smooth};
    texture.setRendererTexture(this, copy, &destroyGlTexture);
    // Pixels that came from a file can be loaded again after a lost context. Without a file, this
    // memory is the source for the next upload, so it is kept.
    if (!texture.getSourceFile().empty()) texture.releasePixels();
    return copy;
}

void Gles2Renderer::addQuad(void* texture, const Quad& quad, float u0, float v0, float u1, float v1,
                            Color4B tint) {
    // A null texture stands for the white texel, so runs of solid quads batch together too. The
    // flush must come before m_batchTexture changes, because it draws with the old one.
    if (texture != m_batchTexture || m_vertices.size() >= size_t(kMaxQuads) * 4) {
        flush();
        m_batchTexture = texture;
    }
    auto at = [this](Point p) {
        return std::pair<float, float>(m_offsetX + p.x * m_scale, m_offsetY + p.y * m_scale);
    };
    auto push = [&](Point p, float u, float v) {
        auto [x, y] = at(p);
        m_vertices.push_back(Vertex{x, y, u, v, tint.r, tint.g, tint.b, tint.a});
    };
    // Texture rows run from the top: the quad's bottom edge samples the source's last row.
    push(quad.bl, u0, v1);
    push(quad.br, u1, v1);
    push(quad.tl, u0, v0);
    push(quad.tr, u1, v0);
}

// source is in texels from the picture's top-left and quad in design points. On a texture 256
// wide, a source from x = 64 to 128 becomes u = 0.25 to 0.5.
void Gles2Renderer::drawTexture(Texture2D& texture, const Rect& source, const Quad& quad, Color4B tint) {
    if (tint.a == 0 || !m_objects) return;
    // A quad wholly off the output (a dialog waiting off stage) costs nothing, not even its decoding.
    auto x = [this](Point p) { return m_offsetX + p.x * m_scale; };
    auto y = [this](Point p) { return m_offsetY + p.y * m_scale; };
    // Strict comparisons: a quad that just touches the border is still drawn.
    if (std::max({x(quad.bl), x(quad.br), x(quad.tl), x(quad.tr)}) < 0 ||
        std::min({x(quad.bl), x(quad.br), x(quad.tl), x(quad.tr)}) > float(m_width) ||
        std::max({y(quad.bl), y(quad.br), y(quad.tl), y(quad.tr)}) < 0 ||
        std::min({y(quad.bl), y(quad.br), y(quad.tl), y(quad.tr)}) > float(m_height))
        return;
    void* copy = textureFor(texture);
    if (!copy) return;
    const float tw = float(texture.getPixelsWide()), th = float(texture.getPixelsHigh());
    addQuad(copy, snapped(quad), source.getMinX() / tw, source.getMinY() / th, source.getMaxX() / tw,
            source.getMaxY() / th, tint);
}

Quad Gles2Renderer::snapped(const Quad& quad) const {
    // An upright quad covers whole pixels, as SDL's software renderer blits it: its edges are rounded
    // down (in pixels from the top-left), each edge on its own, so that pieces that meet (the slices
    // of a stretched button) still meet at any scale.
    auto px = [this](Point p) {
        // Turns y downwards so that floor() rounds towards the top of the screen. With scale 1, no
        // offset and a height of 100, y = 10.4 becomes 89.6, is floored to 89 and goes back as 11.
        return Point(m_offsetX + p.x * m_scale, float(m_height) - (m_offsetY + p.y * m_scale));
    };
    Point bl = px(quad.bl), br = px(quad.br), tl = px(quad.tl), tr = px(quad.tr);
    const float eps = 0.01f;
    bool aligned = std::fabs(bl.y - br.y) < eps && std::fabs(tl.y - tr.y) < eps &&
                   std::fabs(bl.x - tl.x) < eps && std::fabs(br.x - tr.x) < eps;
    // A rotated or skewed quad has no edges along the pixel grid and keeps its exact corners.
    if (!aligned) return quad;
    float left = std::min(bl.x, br.x), right = std::max(bl.x, br.x);
    float top = std::min(tl.y, bl.y), bottom = std::max(tl.y, bl.y);
    // Edges at 10.6 and 20.4 become 10 and 20; a neighbour starting at 20.4 starts at 20 as well,
    // leaving no gap.
    float x0 = std::floor(left), y0 = std::floor(top);
    float x1 = std::floor(right), y1 = std::floor(bottom);
    // The inverse of px: addQuad() applies scale and offset again, so the rounded corners must
    // return to design points. It divides by m_scale, which must not be zero.
    auto back = [this](float x, float y) {
        return Point((x - m_offsetX) / m_scale, (float(m_height) - y - m_offsetY) / m_scale);
    };
    Quad result;
    result.bl = back(bl.x == left ? x0 : x1, bl.y == top ? y0 : y1);
    result.br = back(br.x == left ? x0 : x1, br.y == top ? y0 : y1);
    result.tl = back(tl.x == left ? x0 : x1, tl.y == top ? y0 : y1);
    result.tr = back(tr.x == left ? x0 : x1, tr.y == top ? y0 : y1);
    return result;
}

void Gles2Renderer::drawSolid(const Quad& quad, Color4B color) {
    if (color.a == 0 || !m_objects) return;
    // All corners sample the centre of the white texel. Solid quads are neither snapped to pixels
    // nor tested against the output's bounds.
    addQuad(nullptr, quad, 0.5f, 0.5f, 0.5f, 0.5f, color);
}

// Draws the pending quads as one call and empties the batch; with nothing pending it costs nothing
// and does not count as a draw call.
void Gles2Renderer::flush() {
    if (m_vertices.empty() || !m_objects) return;
    if (auto* copy = static_cast<GlTexture*>(m_batchTexture)) {
        glBindTexture(GL_TEXTURE_2D, copy->name);
        // The filter is part of the texture's GL state, so it is changed just when the copy was
        // last drawn or uploaded under the other one.
        if (copy->smooth != m_smooth) {
            setFilter(m_smooth);
            copy->smooth = m_smooth;
        }
    } else {
        glBindTexture(GL_TEXTURE_2D, m_objects->white);
    }
    glBindBuffer(GL_ARRAY_BUFFER, m_objects->vertexBuffer);
    // A fresh store each batch: the driver need not wait for the GPU to finish with the last one.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_vertices.size() * sizeof(Vertex)), m_vertices.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_objects->indexBuffer);
    // Four vertices make six indices: 8 vertices give 2 quads and 12 indices, read from the start
    // of the shared index buffer.
    glDrawElements(GL_TRIANGLES, GLsizei(m_vertices.size() / 4 * 6), GL_UNSIGNED_SHORT, nullptr);
    ++m_drawCalls;
    m_vertices.clear();
}

void Gles2Renderer::pushClip(const Rect& worldRect) {
    // The scissor applies when GL draws, not when a quad is added, so quads added before the push
    // must go out under the old clip.
    flush();
    m_clips->push(worldRect, ClipStack::Viewport{m_scale, m_offsetX, m_offsetY, float(m_height)});
    applyClip();
}

void Gles2Renderer::popClip() {
    // The pending quads belong to the clip about to be removed.
    flush();
    m_clips->pop();
    applyClip();
}

void Gles2Renderer::applyClip() {
    if (m_clips->empty()) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    // The stack counts rows from the top, GL from the bottom.
    const ClipStack::PixelBox box = m_clips->innermost();
    glEnable(GL_SCISSOR_TEST);
    // On an output 720 high, a box with top 100 and height 50 starts at 720 - 100 - 50 = 570 in
    // GL's rows. A box of zero width or height lets no pixel through.
    glScissor(GLint(box.x), GLint(m_height - box.top - box.height), GLsizei(box.width), GLsizei(box.height));
}

void Gles2Renderer::present() {
    flush();
    if (m_presenter) m_presenter();
}

// Gives tightly packed RGBA rows, top row first. On failure the vector is empty and both sizes are
// 0.
bool Gles2Renderer::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    flush();
    width = m_width;
    height = m_height;
    const size_t row = size_t(width) * 4;
    std::vector<uint8_t> bottomUp(row * size_t(height));
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    if (glGetError() != GL_NO_ERROR) {
        rgba.clear();
        width = height = 0;
        return false;
    }
    rgba.resize(bottomUp.size());
    // GL returns the bottom row first, so rows are copied in reverse: at height 3, output row 0
    // comes from row 2.
    for (int y = 0; y < height; ++y)
        std::memcpy(&rgba[size_t(y) * row], &bottomUp[size_t(height - 1 - y) * row], row);
    return true;
}

// y counts from the top. A point outside the output gives transparent black without asking GL.
Color4B Gles2Renderer::readPixel(int x, int y) {
    flush();
    uint8_t px[4] = {0, 0, 0, 0};
    if (x >= 0 && y >= 0 && x < m_width && y < m_height)
        glReadPixels(x, m_height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    return Color4B(px[0], px[1], px[2], px[3]);
}

bool Gles2Renderer::saveScreenshot(const std::string& path) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!readPixels(rgba, w, h)) {
        ENGINE_LOGE(kTag, "cannot read the picture back for \"%s\"", path.c_str());
        return false;
    }
    // The picture is opaque whatever the clear colour's alpha was.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    // The surface borrows rgba's memory instead of copying it, so the vector must outlive it;
    // SDL_FreeSurface leaves borrowed pixels alone.
    SDL_Surface* shot =
        SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    bool ok = shot && IMG_SavePNG(shot, path.c_str()) == 0;
    if (!ok) ENGINE_LOGE(kTag, "cannot write the screenshot \"%s\": %s", path.c_str(), SDL_GetError());
    if (shot) SDL_FreeSurface(shot);
    return ok;
}

void Gles2Renderer::prepare(Texture2D& texture) {
    // Uploads ahead of the first draw. A deferred texture is skipped here and waits until
    // drawTexture() finds it on the output.
    if (!texture.isDeferred()) textureFor(texture);
}

}  // namespace engine
