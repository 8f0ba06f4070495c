/*
 * Draws a picture once in English to learn its texts and, if one of them has words, again in each
 * offered language. The language and the list of drawn texts are shared state in the phrasebook,
 * so drawIn sets and empties them around each drawing.
 */
#include "LocalisedPictures.h"

#include <cstdio>
#include <vector>

#include "Phrasebook.h"

namespace assetgen {
namespace {

std::string& picturesWithWords() {
    static std::string listed;
    return listed;
}

// Draws a picture in `language`; the texts it drew come back in `drawn`.
Surface drawIn(const std::string& language, int w, int h, const PictureDrawing& draw,
               std::vector<DrawnText>& drawn) {
    setPictureLanguage(language);
    // Discards texts noted by earlier drawings, which would otherwise count as this picture's.
    takeDrawnTexts();
    Surface s = makeSurface(w, h);
    {
        Painter p(s);
        draw(p.get(), w, h);
    }
    cairo_surface_flush(s.get());
    drawn = takeDrawnTexts();
    setPictureLanguage("");
    return s;
}

}  // namespace

bool writeLanguageVersions(OutputTree& out, const std::string& path, int w, int h,
                           const PictureDrawing& draw) {
    std::vector<DrawnText> drawn;
    // Only the list of texts is wanted; the English surface is dropped.
    drawIn("", w, h, draw, drawn);
    bool words = false;
    for (const DrawnText& text : drawn) words = words || hasWords(text.english);
    if (!words) return true;
    notePictureWithWords(path);
    for (const std::string& language : pictureLanguages()) {
        Surface s = drawIn(language, w, h, draw, drawn);
        bool complete = true;
        for (const DrawnText& text : drawn) {
            if (text.translated) continue;
            std::fprintf(stderr, "assetgen: %s: no %s text for \"%s\"; the picture has no %s version\n",
                         path.c_str(), language.c_str(), text.english.c_str(), language.c_str());
            complete = false;
        }
        // An incomplete version is skipped and the next language still gets its turn; a failed
        // write ends the loop.
        if (complete && !out.writePng("lang/" + language + "/" + path, s)) return false;
    }
    return true;
}

void notePictureWithWords(const std::string& path) {
    picturesWithWords() += path + "\n";
}

bool writePicturesWithWords(OutputTree& out) {
    return out.write("lang/pictures-with-words.txt", picturesWithWords());
}

}  // namespace assetgen
