#pragma once
// A family name at one size, turned into an ordered chain of TrueType faces: the game's own
// `fonts/<name>.ttf` (through FileUtils) first, then fontconfig's sorted list for the name. Each
// character is drawn with the first face that has a glyph for it, because no single installed face
// covers both Latin and Japanese (Droid Sans Fallback has no Latin at all).
//
// Faces are opened on first need, one per (file, index) whatever the sizes asked for: a face is set
// to a chain's size each time the chain hands it out (useSize), and kept until closeAllFaces().
// Main thread only, like everything that draws.
#include <memory>
#include <string>
#include <vector>

struct _TTF_Font;
typedef struct _TTF_Font TTF_Font;

namespace engine::text {

struct FaceFile {
    std::string path;
    long index = 0;
};

class FontChain {
public:
    // The chain for `family` at `pixelSize`; shared between labels. Never null; it may be empty
    // (no font on the machine), which is logged once per family.
    static std::shared_ptr<FontChain> get(const std::string& family, int pixelSize);

    // The face that draws `cp`: the first of the chain that has a glyph for it, else the first face
    // (which then draws its missing-glyph box). Null only when the chain is empty.
    TTF_Font* faceFor(char32_t cp);
    TTF_Font* primary();
    bool empty();
    int pixelSize() const { return m_pixelSize; }

    // The files a family name resolves to, in chain order (asset first). For tests and diagnostics.
    static std::vector<FaceFile> resolveFamily(const std::string& family);

    // Sets `face` to `pixelSize` unless it is there already (a change empties the face's glyph cache).
    // Whoever draws with a face handed out earlier calls it first: another chain may have resized it.
    static void useSize(TTF_Font* face, int pixelSize);
    // Closes every open face; chains open them again when next asked. Layouts made before hold closed
    // faces: only for the end of the program (and tests).
    static void closeAllFaces();
    static std::size_t openFaceCount();

    FontChain(std::vector<FaceFile> files, int pixelSize);

private:
    TTF_Font* faceAt(std::size_t i);
    void dropStaleFaces();

    std::vector<FaceFile> m_files;
    std::vector<TTF_Font*> m_faces;  // not owned: the process-wide face cache owns them
    std::vector<bool> m_tried;
    int m_pixelSize;
    TTF_Font* m_primary = nullptr;
    bool m_primaryResolved = false;
    unsigned m_generation;  // of the face cache; a closing makes the faces held here stale
};

}  // namespace engine::text
