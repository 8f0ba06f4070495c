/*
 * Translates the texts of pictures and keeps two pieces of state for the text painters: the
 * current language and the texts drawn so far. textToDraw looks a text up and appends it to the
 * list on every call, repeats included; takeDrawnTexts hands the list over. Set the language
 * before drawing and take the list afterwards, before another picture adds to it.
 */
#include "Phrasebook.h"

#include <cctype>
#include <map>

namespace assetgen {
namespace {

// Short, the way a Japanese casual game says it; katakana for the loanwords players know.
const std::map<std::string, std::string> kJapanese = {
    {"READY", "よーい"},
    {"GO!", "ドン！"},
    {"TIME UP!", "タイムアップ！"},
    {"COMBO", "コンボ"},
    {"10 COMBO!", "10コンボ！"},
    {"Loading...", "読み込み中…"},
    {"ON", "オン"},
    {"OFF", "オフ"},
    {"BONUS", "ボーナス"},
    {"LEVEL UP!", "レベルアップ！"},
    {"NEW RECORD!", "新記録！"},
    {"+5s", "+5秒"},
    {"+2s", "+2秒"},
};

// Texts that are the same in every language: the game's name and the info sign.
bool isNeutral(const std::string& text) {
    return text == "Glintfall" || text == "i";
}

std::string g_language;
std::vector<DrawnText> g_drawn;

}  // namespace

const std::vector<std::string>& pictureLanguages() {
    static const std::vector<std::string> languages = {"jp"};
    return languages;
}

bool hasWords(const std::string& text) {
    if (isNeutral(text)) return false;
    // The unsigned type matters: std::isalpha is undefined for negative values, which UTF-8 bytes
    // can be as plain char. "+5s" has words, "+5" has none.
    for (unsigned char c : text)
        if (std::isalpha(c)) return true;
    return false;
}

bool translate(const std::string& text, const std::string& language, std::string& out) {
    out = text;
    if (language.empty() || !hasWords(text)) return true;
    if (language != "jp") return false;
    // Matches the whole text, case included.
    auto found = kJapanese.find(text);
    if (found != kJapanese.end()) {
        out = found->second;
        return true;
    }
    // The daily bonus's cards: "DAY n".
    const std::string day = "DAY ";
    // "DAY 7" becomes "7日目"; "DAY " alone or "DAY 7a" counts as untranslated.
    if (text.compare(0, day.size(), day) == 0 && text.size() > day.size()) {
        std::string number = text.substr(day.size());
        for (char c : number)
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        out = number + "日目";
        return true;
    }
    return false;
}

void setPictureLanguage(const std::string& language) {
    g_language = language;
}

const std::string& pictureLanguage() {
    return g_language;
}

std::vector<DrawnText> takeDrawnTexts() {
    std::vector<DrawnText> drawn;
    // The swap leaves the shared list empty for the next picture.
    drawn.swap(g_drawn);
    return drawn;
}

std::string textToDraw(const std::string& english) {
    std::string shown;
    bool translated = translate(english, g_language, shown);
    g_drawn.push_back({english, translated});
    return shown;
}

}  // namespace assetgen
