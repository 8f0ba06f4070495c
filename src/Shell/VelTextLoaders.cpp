/*
 * Puts layout strings on labels and buttons. Each override deals with its own property names when
 * the node has the expected type, and passes the rest to the engine loader it derives from.
 * TrueType labels and button titles go through the shared VelLanguageMan, so its table must be
 * filled before a layout is read; until then an "#id#" text is shown as written.
 */
#include "Shell/VelTextLoaders.h"

#include <cctype>

#include "Shell/VelLanguageMan.h"
#include "engine/scene/ControlButton.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/LabelTTF.h"

namespace {

// Gives the creating reference to the autorelease pool, so a caller that keeps the loader has to
// retain it.
template <typename T>
T* autoreleased(T* loader) {
    loader->autorelease();
    return loader;
}

}  // namespace

VelLabelTTFLoader* VelLabelTTFLoader::loader() {
    return autoreleased(new VelLabelTTFLoader());
}

void VelLabelTTFLoader::onHandlePropTypeText(engine::Node* node, engine::Node* parent,
                                             const std::string& name, const std::string& value,
                                             engine::LayoutReader* reader) {
    if (name == "string") {
        if (auto* label = dynamic_cast<engine::LabelTTF*>(node)) {
            VelLanguageMan* languages = VelLanguageMan::instance();
            // A known id without a text in the current language blanks the label; an id the table
            // lacks is shown as it stands.
            label->setString(languages->isValidStringId(value) ? languages->findTxtEx(value) : value);
            return;
        }
    }
    // Also reached for "string" when the node is not a LabelTTF, so the cast failing loses
    // nothing.
    engine::LabelTTFLoader::onHandlePropTypeText(node, parent, name, value, reader);
}

VelLabelBMFontLoader* VelLabelBMFontLoader::loader() {
    return autoreleased(new VelLabelBMFontLoader());
}

void VelLabelBMFontLoader::onHandlePropTypeText(engine::Node* node, engine::Node* parent,
                                                const std::string& name, const std::string& value,
                                                engine::LayoutReader* reader) {
    if (name == "string") {
        if (auto* label = dynamic_cast<engine::LabelBMFont*>(node)) {
            label->setString(value);
            return;
        }
    }
    engine::LabelBMFontLoader::onHandlePropTypeText(node, parent, name, value, reader);
}

VelControlButtonLoader* VelControlButtonLoader::loader() {
    return autoreleased(new VelControlButtonLoader());
}

void VelControlButtonLoader::onHandlePropTypeString(engine::Node* node, engine::Node* parent,
                                                    const std::string& name, const std::string& value,
                                                    engine::LayoutReader* reader) {
    // Leaving before the engine loader is called keeps whatever title the button already has.
    if (value.empty()) return;
    // A title may be a text id of the language table, as a label's text may: without it a button
    // would stay English on a screen whose labels are in the player's language.
    VelLanguageMan* languages = VelLanguageMan::instance();
    bool title = name == "title|1" || name == "title|2" || name == "title|3";
    // The lookup has to come before the upper-casing: "#id#play" turned into "#ID#PLAY" would fail
    // the prefix test and never be translated.
    std::string upper = title && languages->isValidStringId(value) ? languages->findTxtEx(value) : value;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    auto* button = dynamic_cast<engine::ControlButton*>(node);
    if (button && name == "title|1") {
        button->setTitleForState(upper, engine::ControlState::Normal);
    } else if (button && name == "title|2") {
        button->setTitleForState(upper, engine::ControlState::Highlighted);
    } else if (button && name == "title|3") {
        button->setTitleForState(upper, engine::ControlState::Disabled);
    } else {
        // The engine loader gets the value as the layout wrote it, neither translated nor
        // upper-cased.
        engine::ControlButtonLoader::onHandlePropTypeString(node, parent, name, value, reader);
    }
}
