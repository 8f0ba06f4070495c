#pragma once
// The words drawn into pictures, in every language the game offers besides English, and the language
// the text painters draw in while a picture is drawn.
#include <string>
#include <vector>

namespace assetgen {

// The languages pictures are drawn in besides English: the folder codes of their overlays.
const std::vector<std::string>& pictureLanguages();

// What a picture drawn in `language` ("" for English) shows for the English `text`. False when the
// text has words and the book has no translation for them; `out` is then the English text.
bool translate(const std::string& text, const std::string& language, std::string& out);
// True when the text has words of some language (a name that stays Latin, a digit or a sign has none).
bool hasWords(const std::string& text);

// The text painters translate through the book while a language is set, and note every text they
// draw, so that a picture's words can be told from its drawing alone.
void setPictureLanguage(const std::string& language);
const std::string& pictureLanguage();
struct DrawnText {
    std::string english;
    bool translated;
};
std::vector<DrawnText> takeDrawnTexts();
// Called by the painters: the text to draw for `english` in the current language, noted.
std::string textToDraw(const std::string& english);

}  // namespace assetgen
