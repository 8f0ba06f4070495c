/*
 * Parses the language XML into a map from id to texts by language, then answers lookups in the
 * language chosen at init. Layout code first asks whether a string is a known id and only then
 * fetches its text. Entries are stored as they are read, so a load that fails midway leaves a
 * partly filled table.
 */
#include "Shell/VelLanguageMan.h"

#include <libxml/tree.h>

#include <cctype>

#include "engine/base/Log.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/XmlReader.h"

int g_eLanguage = VelLanguageMan::LANG_ENGLISH;

namespace {

const char* kTag = "VelLanguageMan";
const char* kTableFile = "xml/nf_conf_language.xml";

// Tells an absent attribute (false, out untouched) from a present but empty one (true, out set to
// ""). xmlGetProp returns an allocated copy, which is freed here.
bool attribute(xmlNode* node, const char* name, std::string& out) {
    if (!xmlHasProp(node, reinterpret_cast<const xmlChar*>(name))) return false;
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    out = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return true;
}

}  // namespace

bool VelLanguageMan::init(int language) {
    // Stored before any reading, so the language holds even when the table fails to load.
    m_language = language;
    std::string data;
    if (!engine::FileUtils::getInstance()->getFileData(kTableFile, data)) {
        ENGINE_LOGE(kTag, "cannot read %s", kTableFile);
        return false;
    }
    return loadFromMemory(data);
}

bool VelLanguageMan::loadFromMemory(const std::string& data) {
    std::string why;
    engine::XmlDocument doc = engine::readXml(data, why);
    if (!doc) {
        ENGINE_LOGE(kTag, "%s: %s", kTableFile, why.c_str());
        return false;
    }
    bool ok = true;
    xmlNode* root = xmlDocGetRootElement(doc.get());
    if (!root || xmlStrcmp(root->name, reinterpret_cast<const xmlChar*>("Lanuage")) != 0) {
        ENGINE_LOGE(kTag, "%s: the root must be \"Lanuage\"", kTableFile);
        ok = false;
    }
    for (xmlNode* child = ok ? root->children : nullptr; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE ||
            xmlStrcmp(child->name, reinterpret_cast<const xmlChar*>("Txt")) != 0)
            continue;
        std::string id;
        if (!attribute(child, "id", id)) {
            ENGINE_LOGE(kTag, "%s: a Txt entry has no id (line %d)", kTableFile, child->line);
            ok = false;
            break;
        }
        std::map<int, std::string>& texts = m_table[id];
        // The table itself is not cleared between loads, but a repeated id replaces its whole
        // entry: languages that the later Txt lacks are gone, not inherited.
        texts.clear();
        std::string text;
        if (attribute(child, "english", text)) {
            // Works byte by byte. The cast matters because toupper is undefined for negative char
            // values, which non-ASCII bytes can be.
            for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            texts[LANG_ENGLISH] = text;
        }
        if (attribute(child, "chinese", text)) texts[LANG_CHINESE] = text;
        if (attribute(child, "japanese", text)) texts[LANG_JAPANESE] = text;
        if (attribute(child, "thailand", text)) texts[LANG_THAILAND] = text;
    }
    return ok;
}

bool VelLanguageMan::isValidStringId(const std::string& text) const {
    return text.size() >= 4 && text.compare(0, 4, "#id#") == 0 && m_table.count(text) != 0;
}

std::string VelLanguageMan::findTxtEx(const std::string& id) const {
    // An empty result does not tell an unknown id from a missing translation; isValidStringId
    // answers the first question.
    if (!isLangSupported(m_language)) return "";
    auto entry = m_table.find(id);
    if (entry == m_table.end()) return "";
    auto text = entry->second.find(m_language);
    return text == entry->second.end() ? "" : text->second;
}
