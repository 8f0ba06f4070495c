#pragma once
// Makes the node of one layout class and applies the node's properties. The reader hands every
// attribute of a node (and every <prop> inside it) to the loader of the node's class; the loader
// looks the property's type up by name, reads the value as that type, and calls the handler of the
// type. Handlers are virtual per type, so a subclass loader can change how one kind of property is
// applied — labels' "string" texts, buttons' "title|N" strings — and leave every other property to
// its base.
//
// A property the class does not have, or a value that does not read as its type, is logged (tag
// "Layout") and skipped; the node keeps its default for it.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class LayoutReader;
class Node;
class SpriteFrame;

// A node's properties in document order: name, text value.
using LayoutProperties = std::vector<std::pair<std::string, std::string>>;

enum class LayoutPropType {
    Unknown,
    Point,        // "x,y"
    Size,         // "w,h"
    Scale,        // "s" or "x,y"
    Float,        // a number
    Integer,      // an integer
    Byte,         // 0..255
    Color3,       // "r,g,b"
    Check,        // true/false (or 1/0)
    SpriteFrame,  // a frame name of the sprite-frame cache or a picture path (img/...)
    Text,         // a label's text
    String,       // any other text
    FontTTF,      // a font family name
    FntFile,      // a bitmap-font descriptor path
    Alignment,    // left/top, center, right/bottom
    Rect,         // "x,y,w,h"
};

const char* layoutPropTypeName(LayoutPropType type);

class NodeLoader : public Ref {
public:
    // A loader of plain nodes, autoreleased.
    static NodeLoader* loader();

    // The node the reader fills in; its create() (and init()) run here. Null when it cannot be made.
    virtual Node* createNode(Node* parent, LayoutReader* reader);
    // Applies each property in order. `reader` may be null (then nothing is remembered between calls).
    virtual void parseProperties(Node* node, Node* parent, const LayoutProperties& properties,
                                 LayoutReader* reader);
    // The type of a property of this loader's class by name; Unknown when the class has none.
    virtual LayoutPropType getPropertyType(const std::string& name) const;

    // The picture a SpriteFrame property names: a file through the texture cache (the whole picture)
    // or a frame of the sprite-frame cache. Null (logged) when there is neither.
    static SpriteFrame* pictureFrame(const std::string& name);

protected:
    NodeLoader() = default;

    // One handler per type. Each handles the names of its class and hands the rest to its base; the
    // base of all reports a property that reached it unhandled.
    virtual void onHandlePropTypePoint(Node* node, Node* parent, const std::string& name, const Point& value,
                                       LayoutReader* reader);
    virtual void onHandlePropTypeSize(Node* node, Node* parent, const std::string& name, const Size& value,
                                      LayoutReader* reader);
    virtual void onHandlePropTypeScale(Node* node, Node* parent, const std::string& name, const Point& value,
                                       LayoutReader* reader);
    virtual void onHandlePropTypeFloat(Node* node, Node* parent, const std::string& name, float value,
                                       LayoutReader* reader);
    virtual void onHandlePropTypeInteger(Node* node, Node* parent, const std::string& name, int value,
                                         LayoutReader* reader);
    virtual void onHandlePropTypeByte(Node* node, Node* parent, const std::string& name, uint8_t value,
                                      LayoutReader* reader);
    virtual void onHandlePropTypeColor3(Node* node, Node* parent, const std::string& name,
                                        const Color3B& value, LayoutReader* reader);
    virtual void onHandlePropTypeCheck(Node* node, Node* parent, const std::string& name, bool value,
                                       LayoutReader* reader);
    virtual void onHandlePropTypeSpriteFrame(Node* node, Node* parent, const std::string& name,
                                             SpriteFrame* value, LayoutReader* reader);
    virtual void onHandlePropTypeText(Node* node, Node* parent, const std::string& name,
                                      const std::string& value, LayoutReader* reader);
    virtual void onHandlePropTypeString(Node* node, Node* parent, const std::string& name,
                                        const std::string& value, LayoutReader* reader);
    virtual void onHandlePropTypeFontTTF(Node* node, Node* parent, const std::string& name,
                                         const std::string& value, LayoutReader* reader);
    virtual void onHandlePropTypeFntFile(Node* node, Node* parent, const std::string& name,
                                         const std::string& value, LayoutReader* reader);
    // 0 left/top, 1 center, 2 right/bottom.
    virtual void onHandlePropTypeAlignment(Node* node, Node* parent, const std::string& name, int value,
                                           LayoutReader* reader);
    virtual void onHandlePropTypeRect(Node* node, Node* parent, const std::string& name, const Rect& value,
                                      LayoutReader* reader);

    // Logs a property this loader has no use for (once per class and name within one read).
    void reportUnhandledProperty(Node* node, const std::string& name, LayoutReader* reader);

private:
    void dispatch(Node* node, Node* parent, const std::string& name, const std::string& value,
                  LayoutReader* reader);
};

}  // namespace engine
