#pragma once
// The pictures with words, drawn again in each language the game offers besides English, into that
// language's overlay "lang/<code>/" beside the English ones. The drawing of a picture is its own; this
// step only draws it again with the language set.
#include <functional>
#include <string>

#include "OutputTree.h"

namespace assetgen {

using PictureDrawing = std::function<void(cairo_t*, double w, double h)>;

// Writes the versions of the picture at `path` in each language when its texts have words. A text
// without a translation is reported and leaves the picture without its version in that language (a
// test of the assets names it); the run goes on. False only when a file cannot be written.
bool writeLanguageVersions(OutputTree& out, const std::string& path, int w, int h,
                           const PictureDrawing& draw);

// Notes a picture with words whose language versions are written by its own step (the atlases).
void notePictureWithWords(const std::string& path);

// Lists the pictures with words in "lang/pictures-with-words.txt", for the test of the assets.
bool writePicturesWithWords(OutputTree& out);

}  // namespace assetgen
