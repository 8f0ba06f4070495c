/*
 * Creates a plain node and sets its properties from text. Each name and value pair passes through
 * dispatch, which finds the type by name, parses the text and calls the handler for that type; the
 * handler then picks the node's setter by name. A bad value or an unknown name is reported to the
 * reader, or logged when there is none, and the remaining properties are still applied. The types
 * in the table and the names the handlers know must be kept in step.
 */
#include "engine/layout/NodeLoader.h"

#include "engine/base/Log.h"
#include "engine/layout/LayoutReader.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/resource/TextureCache.h"
#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrame.h"
#include "layout/LayoutValues.h"

namespace engine {
namespace {

const char* const kTag = "Layout";

struct NamedType {
    const char* name;
    LayoutPropType type;
};
// Maps a name to the type that selects its parser and handler. A new row also needs a branch in
// that type's handler; without one the value is parsed and then reported as no such property. The
// validator asks getPropertyType as well, so rows here also decide what it accepts.
const NamedType kNodeProperties[] = {
    {"position", LayoutPropType::Point},
    {"anchorPoint", LayoutPropType::Point},
    {"size", LayoutPropType::Size},
    {"scale", LayoutPropType::Scale},
    {"rotation", LayoutPropType::Float},
    {"opacity", LayoutPropType::Byte},
    {"color", LayoutPropType::Color3},
    {"visible", LayoutPropType::Check},
    {"tag", LayoutPropType::Integer},
    {"zOrder", LayoutPropType::Integer},
    {"ignoreAnchorPointForPosition", LayoutPropType::Check},
    {"name", LayoutPropType::String},
};

// Called once a parser has refused the text, so the node keeps whatever it had for that property.
// The reader may be null, and the message then goes to the log.
void reportBadValue(const std::string& name, const std::string& value, LayoutPropType type,
                    LayoutReader* reader) {
    if (reader) {
        reader->reportProperty(name, "\"" + value + "\" is not a " + layoutPropTypeName(type) + " value");
    } else {
        ENGINE_LOGW(kTag, "property %s: \"%s\" is not a %s value (skipped)", name.c_str(), value.c_str(),
                    layoutPropTypeName(type));
    }
}

}  // namespace

// These words appear in messages such as "\"300\" is not a byte value", here and in the validator.
// The switch has no default, so compilers can warn when an enumerator lacks a case; the last
// return serves values outside the enum.
const char* layoutPropTypeName(LayoutPropType type) {
    switch (type) {
        case LayoutPropType::Unknown: return "unknown";
        case LayoutPropType::Point: return "point";
        case LayoutPropType::Size: return "size";
        case LayoutPropType::Scale: return "scale";
        case LayoutPropType::Float: return "number";
        case LayoutPropType::Integer: return "integer";
        case LayoutPropType::Byte: return "byte";
        case LayoutPropType::Color3: return "colour";
        case LayoutPropType::Check: return "boolean";
        case LayoutPropType::SpriteFrame: return "picture";
        case LayoutPropType::Text: return "text";
        case LayoutPropType::String: return "string";
        case LayoutPropType::FontTTF: return "font";
        case LayoutPropType::FntFile: return "bitmap font";
        case LayoutPropType::Alignment: return "alignment";
        case LayoutPropType::Rect: return "rectangle";
    }
    return "unknown";
}

// Returned autoreleased: a caller that wants to keep the loader must retain it.
NodeLoader* NodeLoader::loader() {
    auto* loader = new NodeLoader();
    loader->autorelease();
    return loader;
}

// Ignores the parent and the reader. The node is not attached to the parent here.
Node* NodeLoader::createNode(Node*, LayoutReader*) {
    return Node::create();
}

// An exact, case-sensitive search of the table. Unknown is an ordinary answer, which dispatch and
// the validator turn into a message.
LayoutPropType NodeLoader::getPropertyType(const std::string& name) const {
    for (const NamedType& p : kNodeProperties)
        if (name == p.name) return p.type;
    return LayoutPropType::Unknown;
}

// Applies the properties in the order the container gives them, and a refused one does not stop
// those after it. A null node is skipped without a message.
void NodeLoader::parseProperties(Node* node, Node* parent, const LayoutProperties& properties,
                                 LayoutReader* reader) {
    if (!node) return;
    for (const auto& property : properties) dispatch(node, parent, property.first, property.second, reader);
}

// Routes one property by its type. In the parsed cases ok takes the parser's result, and the
// handler runs only when it is true. For opacity "128", parseByte gives 128 and
// onHandlePropTypeByte sets it; for "300" the parser refuses, no handler runs and reportBadValue
// is called.
void NodeLoader::dispatch(Node* node, Node* parent, const std::string& name, const std::string& value,
                          LayoutReader* reader) {
    LayoutPropType type = getPropertyType(name);
    bool ok = true;
    switch (type) {
        case LayoutPropType::Unknown: reportUnhandledProperty(node, name, reader); return;
        case LayoutPropType::Point: {
            Point p;
            if ((ok = layout::parsePoint(value, p))) onHandlePropTypePoint(node, parent, name, p, reader);
            break;
        }
        case LayoutPropType::Size: {
            Size s;
            if ((ok = layout::parseSize(value, s))) onHandlePropTypeSize(node, parent, name, s, reader);
            break;
        }
        case LayoutPropType::Scale: {
            Point s;
            if ((ok = layout::parseScale(value, s))) onHandlePropTypeScale(node, parent, name, s, reader);
            break;
        }
        case LayoutPropType::Float: {
            float f = 0;
            if ((ok = layout::parseFloat(value, f))) onHandlePropTypeFloat(node, parent, name, f, reader);
            break;
        }
        case LayoutPropType::Integer: {
            int i = 0;
            if ((ok = layout::parseInt(value, i))) onHandlePropTypeInteger(node, parent, name, i, reader);
            break;
        }
        case LayoutPropType::Byte: {
            uint8_t b = 0;
            if ((ok = layout::parseByte(value, b))) onHandlePropTypeByte(node, parent, name, b, reader);
            break;
        }
        case LayoutPropType::Color3: {
            Color3B c;
            if ((ok = layout::parseColor(value, c))) onHandlePropTypeColor3(node, parent, name, c, reader);
            break;
        }
        case LayoutPropType::Check: {
            bool b = false;
            if ((ok = layout::parseBool(value, b))) onHandlePropTypeCheck(node, parent, name, b, reader);
            break;
        }
        case LayoutPropType::SpriteFrame: {
            // pictureFrame logs a missing picture itself: the node keeps its picture (or none).
            if (SpriteFrame* frame = pictureFrame(value))
                onHandlePropTypeSpriteFrame(node, parent, name, frame, reader);
            return;
        }
        // The four string types have no parser, so ok stays true and even an empty text reaches
        // the handler. The validator is stricter here and refuses an empty font name.
        case LayoutPropType::Text: onHandlePropTypeText(node, parent, name, value, reader); break;
        case LayoutPropType::String: onHandlePropTypeString(node, parent, name, value, reader); break;
        case LayoutPropType::FontTTF: onHandlePropTypeFontTTF(node, parent, name, value, reader); break;
        case LayoutPropType::FntFile: onHandlePropTypeFntFile(node, parent, name, value, reader); break;
        // The handler receives 0, 1 or 2, not the word.
        case LayoutPropType::Alignment: {
            int a = 0;
            if ((ok = layout::parseAlignment(value, a)))
                onHandlePropTypeAlignment(node, parent, name, a, reader);
            break;
        }
        case LayoutPropType::Rect: {
            Rect r;
            if ((ok = layout::parseRect(value, r))) onHandlePropTypeRect(node, parent, name, r, reader);
            break;
        }
    }
    if (!ok) reportBadValue(name, value, type, reader);
}

// Looks for a file first and a cached sprite frame second, so a file hides a frame of the same
// name. Returns null when neither gives a picture, and callers must test for that.
SpriteFrame* NodeLoader::pictureFrame(const std::string& name) {
    if (name.empty()) {
        ENGINE_LOGW(kTag, "an empty picture name");
        return nullptr;
    }
    if (FileUtils::getInstance()->isFileExist(name)) {
        Texture2D* texture = TextureCache::getInstance()->addImage(name);
        // A file that exists but does not load ends the search; the frame cache is not tried.
        if (!texture) return nullptr;  // logged by the cache
        // The frame covers the whole texture: one of 64 by 32 pixels gets the rectangle (0, 0, 64,
        // 32).
        SpriteFrame* frame =
            SpriteFrame::create(texture, Rect(0, 0, static_cast<float>(texture->getPixelsWide()),
                                              static_cast<float>(texture->getPixelsHigh())));
        return frame;
    }
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->spriteFrameByName(name)) return frame;
    ENGINE_LOGE(kTag, "no picture or sprite frame named \"%s\"", name.c_str());
    return nullptr;
}

// Reached in two ways: from dispatch when the name has no type, and from a handler that has no
// branch for the name it was given. The node is not touched.
void NodeLoader::reportUnhandledProperty(Node*, const std::string& name, LayoutReader* reader) {
    if (reader) {
        reader->reportProperty(name, "no such property");
    } else {
        ENGINE_LOGW(kTag, "no property \"%s\" (skipped)", name.c_str());
    }
}

// --- the handlers of every node --------------------------------------------------------------------

void NodeLoader::onHandlePropTypePoint(Node* node, Node*, const std::string& name, const Point& value,
                                       LayoutReader* reader) {
    // Two properties share this type, so the name selects the setter.
    if (name == "position") {
        node->setPosition(value);
    } else if (name == "anchorPoint") {
        node->setAnchorPoint(value);
    } else {
        reportUnhandledProperty(node, name, reader);
    }
}

void NodeLoader::onHandlePropTypeSize(Node* node, Node*, const std::string& name, const Size& value,
                                      LayoutReader* reader) {
    // parseSize has already refused negative sides, so the size set from a layout is zero or more
    // on both axes.
    if (name == "size") {
        node->setContentSize(value);
    } else {
        reportUnhandledProperty(node, name, reader);
    }
}

void NodeLoader::onHandlePropTypeScale(Node* node, Node*, const std::string& name, const Point& value,
                                       LayoutReader* reader) {
    // The Point holds one factor per axis. A single number was copied to both by parseScale, so
    // "2" sets x and y to 2.
    if (name == "scale") {
        node->setScaleX(value.x);
        node->setScaleY(value.y);
    } else {
        reportUnhandledProperty(node, name, reader);
    }
}

void NodeLoader::onHandlePropTypeFloat(Node* node, Node*, const std::string& name, float value,
                                       LayoutReader* reader) {
    if (name == "rotation") {
        node->setRotation(value);
    } else {
        reportUnhandledProperty(node, name, reader);
    }
}

void NodeLoader::onHandlePropTypeInteger(Node* node, Node*, const std::string& name, int value,
                                         LayoutReader* reader) {
    // parseInt accepts a minus sign, so both the tag and the z-order can be negative.
    if (name == "tag") {
        node->setTag(value);
    } else if (name == "zOrder") {
        node->setZOrder(value);
    } else {
        reportUnhandledProperty(node, name, reader);
    }
}

void NodeLoader::onHandlePropTypeByte(Node* node, Node*, const std::string& name, uint8_t value,
                                      LayoutReader* reader) {
    // The value was limited to 0..255 by parseByte, so no clamping is needed here.
    if (name == "opacity") {
        node->setOpacity(value);
    } else {
        reportUnhandledProperty(node, name, reader);
    }
}

void NodeLoader::onHandlePropTypeColor3(Node* node, Node*, const std::string& name, const Color3B& value,
                                        LayoutReader* reader) {
    if (name == "color") {
        node->setColor(value);
    } else {
        reportUnhandledProperty(node, name, reader);
    }
}

void NodeLoader::onHandlePropTypeCheck(Node* node, Node*, const std::string& name, bool value,
                                       LayoutReader* reader) {
    // Both flags accept the spellings of parseBool: "true", "1", "false" and "0".
    if (name == "visible") {
        node->setVisible(value);
    } else if (name == "ignoreAnchorPointForPosition") {
        node->ignoreAnchorPointForPosition(value);
    } else {
        reportUnhandledProperty(node, name, reader);
    }
}

void NodeLoader::onHandlePropTypeSpriteFrame(Node* node, Node*, const std::string& name, SpriteFrame*,
                                             LayoutReader* reader) {
    // kNodeProperties has no picture property, so this handler accepts no name and drops the
    // frame. The text, font, bitmap font, alignment and rectangle handlers below do the same with
    // their values.
    reportUnhandledProperty(node, name, reader);
}

void NodeLoader::onHandlePropTypeText(Node* node, Node*, const std::string& name, const std::string&,
                                      LayoutReader* reader) {
    reportUnhandledProperty(node, name, reader);
}

void NodeLoader::onHandlePropTypeString(Node* node, Node*, const std::string& name, const std::string& value,
                                        LayoutReader* reader) {
    // The text is passed on exactly as dispatch received it, with no trimming, so spaces around a
    // name are kept.
    if (name == "name") {
        node->setName(value);
    } else {
        reportUnhandledProperty(node, name, reader);
    }
}

void NodeLoader::onHandlePropTypeFontTTF(Node* node, Node*, const std::string& name, const std::string&,
                                         LayoutReader* reader) {
    reportUnhandledProperty(node, name, reader);
}

void NodeLoader::onHandlePropTypeFntFile(Node* node, Node*, const std::string& name, const std::string&,
                                         LayoutReader* reader) {
    reportUnhandledProperty(node, name, reader);
}

void NodeLoader::onHandlePropTypeAlignment(Node* node, Node*, const std::string& name, int,
                                           LayoutReader* reader) {
    // The alignment number is ignored; only the property's name goes into the report.
    reportUnhandledProperty(node, name, reader);
}

void NodeLoader::onHandlePropTypeRect(Node* node, Node*, const std::string& name, const Rect&,
                                      LayoutReader* reader) {
    // A rectangle that parsed well still ends as "no such property", because no branch here takes
    // one.
    reportUnhandledProperty(node, name, reader);
}

}  // namespace engine
