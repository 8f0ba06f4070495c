#pragma once
// Pictures with words in them are drawn once per language; a language's versions sit in "lang/<code>/"
// under each asset root, with the same names as the English ones. Placing each root's overlay in front
// of the root lets every layout and table name one picture for all languages.
#include <string>

class LanguageOverlay {
public:
    // The overlay folder's code for a language index of the language table; "" for the pictures of
    // the root itself (English, and languages the game has no pictures for).
    static std::string codeFor(int language);
    // Puts `code`'s overlay in front of each asset root, replacing the overlay a former launch put
    // there; an empty code leaves only the roots.
    static void apply(const std::string& code);
};
