/*
 * Fills a text table from XML and answers lookups from it. init records the language and hands the
 * file's bytes to loadFromMemory, whose handler files each entry by id and then by language
 * number. Lookups pick the column with the stored language at the moment of the call, so one load
 * holds the texts of all four languages.
 */
#include "Shell/VelLanguageMan.h"

#include <cctype>

#include "Shell/XmlTableReader.h"
#include "engine/base/Log.h"
#include "engine/resource/FileUtils.h"

int g_eLanguage = VelLanguageMan::LANG_ENGLISH;

namespace {

const char* kTag = "VelLanguageMan";
const char* kTableFile = "xml/nf_conf_language.xml";

}  // namespace

bool VelLanguageMan::init(int language) {
    m_language = language;
    std::string data;
    if (!engine::FileUtils::getInstance()->getFileData(kTableFile, data)) {
        ENGINE_LOGE(kTag, "cannot read %s", kTableFile);
        return false;
    }
    return loadFromMemory(data);
}

bool VelLanguageMan::loadFromMemory(const std::string& data) {
    return XmlTableReader::readEntries(
        data, kTableFile, "Lanuage", "Txt", [this](const XmlTableReader::Entry& entry, std::string& problem) {
            std::string id;
            if (!entry.attribute("id", id)) {
                problem = "a Txt entry has no id (line " + std::to_string(entry.line()) + ")";
                return false;
            }
            std::map<int, std::string>& texts = m_table[id];
            // A repeated id replaces the earlier entry whole: a second Txt with only "japanese"
            // leaves no English text from the first.
            texts.clear();
            std::string text;
            if (entry.attribute("english", text)) {
                // The cast matters because toupper is undefined for negative char values, which
                // UTF-8 bytes can be.
                for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                texts[LANG_ENGLISH] = text;
            }
            if (entry.attribute("chinese", text)) texts[LANG_CHINESE] = text;
            if (entry.attribute("japanese", text)) texts[LANG_JAPANESE] = text;
            if (entry.attribute("thailand", text)) texts[LANG_THAILAND] = text;
            return true;
        });
}

// The current language plays no part here: an id with only an English text is valid under Japanese
// too, and findTxtEx then gives "".
bool VelLanguageMan::isValidStringId(const std::string& text) const {
    return text.size() >= 4 && text.compare(0, 4, "#id#") == 0 && m_table.count(text) != 0;
}

std::string VelLanguageMan::findTxtEx(const std::string& id) const {
    if (!isLangSupported(m_language)) return "";
    auto entry = m_table.find(id);
    if (entry == m_table.end()) return "";
    auto text = entry->second.find(m_language);
    return text == entry->second.end() ? "" : text->second;
}
