/*
 * Holds one process-wide map from id to text, replaced whole by each load and dropped by unload.
 * Lookups fall back to the id itself, so an absent text stays visible on screen as its id.
 */
#include "Shell/TextManager.h"

#include <memory>

#include "engine/base/Log.h"
#include "engine/resource/PlistValue.h"
#include "engine/resource/PropertyList.h"

namespace {

std::unique_ptr<engine::PlistValue::Dict>& dictionary() {
    static std::unique_ptr<engine::PlistValue::Dict> dict;
    return dict;
}

}  // namespace

void TextManager::loadLocalizationFile(const char* path) {
    engine::PlistValue value;
    if (!path || !engine::PropertyList::readFile(path, value) || !value.isDict()) {
        ENGINE_LOGE("TextManager", "cannot read the text dictionary \"%s\"", path ? path : "");
        // Installs an empty map instead of keeping the old one, so texts from an earlier
        // successful load do not outlive a failed one.
        dictionary() = std::make_unique<engine::PlistValue::Dict>();
        return;
    }
    dictionary() = std::make_unique<engine::PlistValue::Dict>(value.asDict());
}

std::string TextManager::getText(const std::string& id) {
    if (id.empty() || !dictionary()) return id;
    auto it = dictionary()->find(id);
    if (it == dictionary()->end() || !it->second.isString() || it->second.asString().empty()) return id;
    return it->second.asString();
}

void TextManager::unload() {
    dictionary().reset();
}
