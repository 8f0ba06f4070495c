#include "scene/text/FontChain.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <climits>
#include <map>
#include <set>
#include <tuple>
#include <utility>

#include "engine/base/Log.h"
#include "engine/resource/FileUtils.h"
#include "resource/MappedFile.h"

namespace engine::text {

namespace {

constexpr const char* kTag = "FontChain";
// fontconfig's sorted list runs to every installed face; past the first few no new scripts turn up,
// and each extra face is one more lookup per character that nothing covers.
constexpr std::size_t kMaxSystemFaces = 12;

bool ensureTtf() {
    static bool attempted = false;
    static bool ready = false;
    if (!attempted) {
        attempted = true;
        ready = TTF_WasInit() > 0 || TTF_Init() == 0;
        if (!ready) ENGINE_LOGE(kTag, "TTF_Init failed: %s", TTF_GetError());
    }
    return ready;
}

bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool isFontFile(const std::string& path) {
    // SDL_ttf opens TrueType and OpenType outlines; fontconfig also lists bitmap and Type 1 faces.
    return endsWith(path, ".ttf") || endsWith(path, ".otf") || endsWith(path, ".ttc") ||
           endsWith(path, ".TTF") || endsWith(path, ".OTF") || endsWith(path, ".TTC");
}

std::vector<FaceFile> systemFaces(const std::string& family) {
    std::vector<FaceFile> out;
    if (!FcInit()) return out;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
    if (!pattern) return out;
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* set = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
    if (set) {
        for (int i = 0; i < set->nfont && out.size() < kMaxSystemFaces; ++i) {
            FcChar8* file = nullptr;
            if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch || !file) continue;
            int index = 0;
            FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
            std::string path(reinterpret_cast<const char*>(file));
            if (isFontFile(path)) out.push_back({path, index});
        }
        FcFontSetDestroy(set);
    }
    FcPatternDestroy(pattern);
    return out;
}

using FaceKey = std::pair<std::string, long>;

// Never destroyed: the faces stay open until closeAllFaces() or the end of the process, and a
// destructor at exit would drop the only pointers to them without closing them (and closing them
// there could come after TTF_Quit).
std::map<FaceKey, TTF_Font*>& faceCache() {
    static auto* cache = new std::map<FaceKey, TTF_Font*>;
    return *cache;
}
// The size each open face is set to now.
std::map<TTF_Font*, int>& faceSizes() {
    static auto* sizes = new std::map<TTF_Font*, int>;
    return *sizes;
}
// The file under each face opened from memory; it must outlive the face.
std::map<TTF_Font*, std::unique_ptr<MappedFile>>& faceFiles() {
    static auto* files = new std::map<TTF_Font*, std::unique_ptr<MappedFile>>;
    return *files;
}
unsigned g_generation = 0;

// Opens each (file, index) once; a file that does not open is remembered as null so that it is
// neither retried nor logged again.
TTF_Font* openFace(const FaceFile& file, int pixelSize) {
    if (!ensureTtf()) return nullptr;
    FaceKey key{file.path, file.index};
    auto& cache = faceCache();
    auto found = cache.find(key);
    if (found != cache.end()) return found->second;
    // FreeType reads a face in many small pieces (every glyph, every table a shaper asks for), and
    // SDL's file stream turns each into a seek and a 4 KB read: a menu's labels read a 750 KB face
    // 21 MB over, in 5000 reads. Mapped, the same reads are copies from the page cache.
    TTF_Font* face = nullptr;
    std::string mapError;
    std::unique_ptr<MappedFile> mapped = MappedFile::open(file.path, mapError);
    if (mapped && mapped->size() <= static_cast<std::size_t>(INT_MAX)) {
        SDL_RWops* stream = SDL_RWFromConstMem(mapped->data(), static_cast<int>(mapped->size()));
        if (stream) face = TTF_OpenFontIndexRW(stream, 1, pixelSize, file.index);
    } else {
        // Opening by name reports the same fault in SDL_ttf's words, or works where mapping does not.
        face = TTF_OpenFontIndex(file.path.c_str(), pixelSize, file.index);
        mapped.reset();
    }
    if (face) {
        faceSizes()[face] = pixelSize;
        if (mapped) faceFiles()[face] = std::move(mapped);
    } else {
        ENGINE_LOGW(kTag, "cannot open font %s: %s", file.path.c_str(), TTF_GetError());
    }
    cache.emplace(key, face);
    return face;
}

}  // namespace

namespace {

// The game's own file for the family, or "" when it ships none.
std::string assetFace(const std::string& family) {
    FileUtils* fileUtils = FileUtils::getInstance();
    if (isFontFile(family)) {
        std::string path = fileUtils->fullPathForFilename(family);
        if (!path.empty()) return path;
    }
    return fileUtils->fullPathForFilename("fonts/" + family + ".ttf");
}

// fontconfig's sort is the slow part: done once per family name, whatever the sizes.
const std::vector<FaceFile>& cachedSystemFaces(const std::string& family) {
    static std::map<std::string, std::vector<FaceFile>> families;
    auto found = families.find(family);
    if (found == families.end()) found = families.emplace(family, systemFaces(family)).first;
    return found->second;
}

std::vector<FaceFile> chainFiles(const std::string& asset, const std::string& family) {
    std::vector<FaceFile> files;
    if (!asset.empty()) files.push_back({asset, 0});
    for (const FaceFile& f : cachedSystemFaces(family)) {
        if (f.path != asset || f.index != 0) files.push_back(f);
    }
    return files;
}

}  // namespace

std::vector<FaceFile> FontChain::resolveFamily(const std::string& family) {
    return chainFiles(assetFace(family), family);
}

std::shared_ptr<FontChain> FontChain::get(const std::string& family, int pixelSize) {
    if (pixelSize < 1) pixelSize = 1;
    // Keyed by the asset file too: the search paths may change after a first label was made (the
    // game sets them at launch), and a game font found later must still come first.
    using Key = std::tuple<std::string, std::string, int>;
    static std::map<Key, std::shared_ptr<FontChain>> chains;
    static std::set<std::string> reportedMissing;
    std::string asset = assetFace(family);
    Key key{family, asset, pixelSize};
    auto found = chains.find(key);
    if (found != chains.end()) return found->second;
    std::vector<FaceFile> files = chainFiles(asset, family);
    if (files.empty() && reportedMissing.insert(family).second)
        ENGINE_LOGE(kTag, "no font found for \"%s\": its labels stay empty", family.c_str());
    auto chain = std::make_shared<FontChain>(std::move(files), pixelSize);
    chains.emplace(key, chain);
    return chain;
}

void FontChain::useSize(TTF_Font* face, int pixelSize) {
    if (!face) return;
    int& current = faceSizes()[face];
    if (current == pixelSize) return;
    if (TTF_SetFontSize(face, pixelSize) == 0) current = pixelSize;
}

void FontChain::closeAllFaces() {
    for (auto& [key, face] : faceCache())
        if (face) TTF_CloseFont(face);
    faceCache().clear();
    faceSizes().clear();
    faceFiles().clear();  // after the faces that read from them
    ++g_generation;
}

std::size_t FontChain::openFaceCount() {
    std::size_t open = 0;
    for (const auto& entry : faceCache()) open += entry.second != nullptr;
    return open;
}

FontChain::FontChain(std::vector<FaceFile> files, int pixelSize)
    : m_files(std::move(files)),
      m_faces(m_files.size(), nullptr),
      m_tried(m_files.size(), false),
      m_pixelSize(pixelSize),
      m_generation(g_generation) {}

void FontChain::dropStaleFaces() {
    if (m_generation == g_generation) return;
    m_generation = g_generation;
    m_faces.assign(m_files.size(), nullptr);
    m_tried.assign(m_files.size(), false);
    m_primary = nullptr;
    m_primaryResolved = false;
}

TTF_Font* FontChain::faceAt(std::size_t i) {
    dropStaleFaces();
    if (!m_tried[i]) {
        m_tried[i] = true;
        m_faces[i] = openFace(m_files[i], m_pixelSize);
    }
    useSize(m_faces[i], m_pixelSize);
    return m_faces[i];
}

TTF_Font* FontChain::primary() {
    dropStaleFaces();
    if (!m_primaryResolved) {
        m_primaryResolved = true;
        for (std::size_t i = 0; i < m_files.size() && !m_primary; ++i) m_primary = faceAt(i);
    }
    useSize(m_primary, m_pixelSize);
    return m_primary;
}

bool FontChain::empty() {
    return primary() == nullptr;
}

TTF_Font* FontChain::faceFor(char32_t cp) {
    for (std::size_t i = 0; i < m_files.size(); ++i) {
        TTF_Font* face = faceAt(i);
        if (face && TTF_GlyphIsProvided32(face, static_cast<Uint32>(cp))) return face;
    }
    return primary();
}

}  // namespace engine::text
