#pragma once
// The language table: texts written into layout files as "#id#…" ids, by language. Launch loads it
// once; after that it is only read.
#include <map>
#include <string>

#include "Shell/Singleton.h"
#include "engine/base/Ref.h"

// The language launch initialises the manager with: the device's (or the command line's) language.
extern int g_eLanguage;

class VelLanguageMan : public engine::Ref, public Singleton<VelLanguageMan> {
public:
    enum Language { LANG_ENGLISH = 0, LANG_CHINESE = 1, LANG_JAPANESE = 2, LANG_THAILAND = 3 };

    // Stores the language and loads "xml/nf_conf_language.xml". False when the table cannot be read,
    // does not parse, has another root than "Lanuage", or has a "Txt" without "id" (entries read
    // before that one stay).
    bool init(int language);
    bool isLangSupported(int language) const { return language >= 0 && language <= 3; }
    // At least four characters, starting "#id#", and an entry with exactly this id.
    bool isValidStringId(const std::string& text) const;
    // The entry's text in the current language; "" for no entry, an unsupported language or no text.
    std::string findTxtEx(const std::string& id) const;
    int getLanguage() const { return m_language; }

    // Loads a table from bytes already in memory (tests); same rules as init.
    bool loadFromMemory(const std::string& data);

private:
    friend class Singleton<VelLanguageMan>;
    VelLanguageMan() = default;

    std::map<std::string, std::map<int, std::string>> m_table;
    int m_language = LANG_ENGLISH;
};
