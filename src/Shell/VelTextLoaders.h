#pragma once
// The game's loaders for the engine's three text-bearing node kinds. Each changes only the handler
// of the one text or string property; everything else is the engine loader's.
#include "engine/layout/ControlButtonLoader.h"
#include "engine/layout/LabelBMFontLoader.h"
#include "engine/layout/LabelTTFLoader.h"

// A TrueType label's "string" that is a valid "#id#" text id shows the language table's text.
class VelLabelTTFLoader : public engine::LabelTTFLoader {
public:
    static VelLabelTTFLoader* loader();

protected:
    void onHandlePropTypeText(engine::Node* node, engine::Node* parent, const std::string& name,
                              const std::string& value, engine::LayoutReader* reader) override;
};

// Bitmap-font labels show their layout text as it is: they never look up text ids.
class VelLabelBMFontLoader : public engine::LabelBMFontLoader {
public:
    static VelLabelBMFontLoader* loader();

protected:
    void onHandlePropTypeText(engine::Node* node, engine::Node* parent, const std::string& name,
                              const std::string& value, engine::LayoutReader* reader) override;
};

// Button strings are upper-cased; "title|1" … "title|3" set the normal, highlighted and disabled
// titles, and a title that is a text id of the language table shows the table's text for it; an empty
// string is ignored whatever its name.
class VelControlButtonLoader : public engine::ControlButtonLoader {
public:
    static VelControlButtonLoader* loader();

protected:
    void onHandlePropTypeString(engine::Node* node, engine::Node* parent, const std::string& name,
                                const std::string& value, engine::LayoutReader* reader) override;
};
