/*
 * Checks a layout's XML without building its nodes and appends a message for each problem it
 * meets, going on where it can. Checker parses the text, finds the root node, walks the node tree
 * and then the timelines. That order matters: the walk collects the ids that timeline keys refer
 * to, and the root's class must be known before member and selector names are judged. Property
 * types come from the node loaders, and values go through the same layout parsers the loaders use.
 * The result is true when the error list has not grown.
 */
#include "engine/layout/LayoutValidator.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/base/RefPtr.h"
#include "engine/layout/LayoutEasing.h"
#include "engine/layout/LayoutTimeline.h"
#include "engine/layout/NodeLoader.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "layout/LayoutDocument.h"
#include "layout/LayoutValues.h"

namespace engine {
namespace {

// Created on first use and held by the static RefPtr until the program ends, so one library serves
// all the checks.
NodeLoaderLibrary& defaultLibrary() {
    static RefPtr<NodeLoaderLibrary> library(NodeLoaderLibrary::newDefaultNodeLoaderLibrary());
    return *library;
}

// Binary mode keeps line endings as stored. An empty file counts as read and gives an empty
// string, since only a failed open or a bad stream returns false.
bool readWholeFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream content;
    content << in.rdbuf();
    out = content.str();
    return !in.bad();
}

// Only tells whether the text parses for the type; the parsed results land in locals and are
// dropped.
bool valueReads(LayoutPropType type, const std::string& value) {
    Point p;
    Size s;
    Rect r;
    Color3B c;
    float f;
    int i;
    uint8_t b;
    bool flag;
    switch (type) {
        case LayoutPropType::Unknown: return false;
        case LayoutPropType::Point: return layout::parsePoint(value, p);
        case LayoutPropType::Size: return layout::parseSize(value, s);
        case LayoutPropType::Scale: return layout::parseScale(value, p);
        case LayoutPropType::Float: return layout::parseFloat(value, f);
        case LayoutPropType::Integer: return layout::parseInt(value, i);
        case LayoutPropType::Byte: return layout::parseByte(value, b);
        case LayoutPropType::Color3: return layout::parseColor(value, c);
        case LayoutPropType::Check: return layout::parseBool(value, flag);
        case LayoutPropType::Alignment: return layout::parseAlignment(value, i);
        case LayoutPropType::Rect: return layout::parseRect(value, r);
        // Pictures and fonts only need a name here. Whether the named asset exists is not looked
        // up.
        case LayoutPropType::SpriteFrame:
        case LayoutPropType::FontTTF:
        case LayoutPropType::FntFile: return !value.empty();
        case LayoutPropType::Text:
        case LayoutPropType::String: return true;
    }
    return false;
}

// Holds the state of one layout's check. Ids pile up in m_ids, so each layout needs its own
// Checker, and the error list passed in must outlive it.
class Checker {
public:
    Checker(const std::string& name, const std::vector<std::string>& knownClasses,
            const std::string& assetRoot, std::vector<std::string>& errors)
        : m_name(name),
          m_gameClasses(knownClasses.begin(), knownClasses.end()),
          m_assetRoot(assetRoot),
          m_errors(errors) {}

    // Stops early in three cases: the XML does not parse, the document element is wrong, or there
    // is no root node. Other errors are recorded and the check goes on. The xmlNode pointers
    // belong to doc and must not be kept after this returns.
    void check(const std::string& xml) {
        std::string why;
        layout::XmlDocument doc = layout::parseLayoutXml(xml, why);
        if (!doc) {
            // There is no element to take a line from, so this message has only the layout's name
            // and the parser's reason.
            m_errors.push_back(m_name + ": " + why);
            return;
        }
        const xmlNode* top = xmlDocGetRootElement(doc.get());
        if (!layout::isElement(top, "layout")) {
            fail(top, "the document element is not <layout>");
            return;
        }
        const xmlNode* rootElement = nullptr;
        for (const xmlNode* child = top->children; child; child = child->next) {
            // Skips text and comments between elements. Timelines are left for checkTimelines,
            // which needs the ids first.
            if (child->type != XML_ELEMENT_NODE || layout::isElement(child, "timeline")) continue;
            if (!layout::isElement(child, "node")) {
                fail(child, "unknown element <" + layout::nameOf(child) + "> in the layout");
            } else if (rootElement) {
                // The first node stays the root; the extra one is reported but its contents are
                // not checked.
                fail(child, "a second root node");
            } else {
                rootElement = child;
            }
        }
        if (!rootElement) {
            fail(top, "no root node");
            return;
        }
        std::string rootClass = layout::attribute(rootElement, "class");
        if (rootClass == "File") fail(rootElement, "the root cannot be a File node");
        // Must be set before checkNode, because checkName reads it throughout the tree. Only a
        // root whose class is in the caller's list counts as having hooks.
        m_rootHasHooks = m_gameClasses.count(rootClass) > 0;
        // Reserved before the walk, so keys can target "root" even when the root node has no id or
        // a different one.
        m_ids.insert("root");
        checkNode(rootElement, true);
        checkTimelines(top);
    }

private:
    void fail(const xmlNode* at, const std::string& what) {
        m_errors.push_back(m_name + " line " + std::to_string(layout::lineOf(at)) + ": " + what);
    }

    // The loader whose property table applies to a class; null for an unknown class.
    const NodeLoader* loaderFor(const std::string& className) const {
        // Tested before the library, so a listed game class is checked against Layer's properties
        // even if the library knows the same name.
        if (m_gameClasses.count(className)) return defaultLibrary().getNodeLoader("Layer");
        return defaultLibrary().getNodeLoader(className);
    }

    // A File node's properties are its sub-layout root's.
    const NodeLoader* fileLoader(const std::string& file) const {
        // Reads only as far as the sub-layout's first node and reports nothing about that file.
        // Without an asset root, or when the file cannot be read or parsed or its class has no
        // loader, Node's properties are used instead.
        std::string xml;
        if (!m_assetRoot.empty() && readWholeFile(m_assetRoot + "/" + file, xml)) {
            std::string why;
            layout::XmlDocument doc = layout::parseLayoutXml(xml, why);
            const xmlNode* top = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
            for (const xmlNode* child = top ? top->children : nullptr; child; child = child->next) {
                if (!layout::isElement(child, "node")) continue;
                if (const NodeLoader* loader = loaderFor(layout::attribute(child, "class"))) return loader;
                // Only the first node counts as the sub-layout's root, even if its class turned
                // out to be unknown.
                break;
            }
        }
        return defaultLibrary().getNodeLoader("Node");
    }

    // Checks the class, the attributes and the id, then recurses into child nodes. An unknown or
    // absent class leaves loader null, which silences the property checks for this node only; its
    // id and children are still checked.
    void checkNode(const xmlNode* element, bool isRoot) {
        std::string className = layout::attribute(element, "class");
        bool isFile = className == "File";
        const NodeLoader* loader = nullptr;
        if (className.empty()) {
            fail(element, "a node without a class");
        } else if (isFile) {
            std::string file = layout::attribute(element, "file");
            // The name must always be given, but the file's existence can be tested only when an
            // asset root was passed.
            if (file.empty()) {
                fail(element, "a File node without a file");
            } else if (!m_assetRoot.empty() && !std::filesystem::exists(m_assetRoot + "/" + file)) {
                fail(element, "the File node's file \"" + file + "\" does not exist");
            }
            // Runs even after a failure above, since the fallback to Node still allows the other
            // attributes to be checked.
            loader = fileLoader(file);
        } else if (!(loader = loaderFor(className))) {
            fail(element, "unknown class \"" + className + "\"");
        }

        for (const auto& attribute : layout::attributes(element)) {
            const std::string& name = attribute.first;
            // These describe the node itself and are not properties. On a node that is not a File,
            // "file" gets no exemption and is looked up like a property.
            if (name == "class" || name == "id" || (isFile && name == "file")) continue;
            if (name == "member" || name == "selector") {
                checkName(element, name, attribute.second, className, isFile);
                continue;
            }
            checkProperty(element, loader, className, name, attribute.second);
        }
        // A missing id is fine, but a written empty one is an error. "root" is kept away from the
        // duplicate test because check() has already inserted it; otherwise a root that spells out
        // id="root" would be reported as a repeat.
        if (layout::hasAttribute(element, "id")) {
            std::string id = layout::attribute(element, "id");
            if (id.empty()) {
                fail(element, "an empty id");
            } else if (id == "root" && !isRoot) {
                fail(element, "the id \"root\" is the root's");
            } else if (id != "root" && !m_ids.insert(id).second) {
                fail(element, "the id \"" + id + "\" is used twice");
            }
        }

        for (const xmlNode* child = element->children; child; child = child->next) {
            if (child->type != XML_ELEMENT_NODE) continue;
            if (layout::isElement(child, "prop")) {
                std::string name = layout::attribute(child, "name");
                if (name.empty()) {
                    fail(child, "a <prop> without a name");
                } else {
                    // Reports the nested elements and still checks the text, so both faults show
                    // up in one run.
                    if (layout::hasElementChildren(child)) fail(child, "a <prop> holds elements");
                    checkProperty(child, loader, className, name, layout::textOf(child));
                }
            } else if (layout::isElement(child, "node")) {
                // Children of a File node are reported but not entered. Their ids are therefore
                // never collected, and keys that name them are reported too.
                if (isFile) {
                    fail(child, "a File node has no children");
                } else {
                    checkNode(child, false);
                }
            } else {
                fail(child, "unknown element <" + layout::nameOf(child) + "> inside a node");
            }
        }
    }

    // Checks a member or selector binding. One attribute can draw two messages, one for a root
    // without hooks and one for a selector on something other than a button. On a File node a
    // selector passes whatever its file holds.
    void checkName(const xmlNode* element, const std::string& kind, const std::string& value,
                   const std::string& className, bool isFile) {
        if (value.empty()) {
            fail(element, "an empty " + kind);
            return;
        }
        if (!m_rootHasHooks) {
            fail(element, kind + " \"" + value + "\", but the root's class has no hooks to bind it");
        }
        if (kind == "selector" && !isFile && className != "ControlButton") {
            fail(element, "selector \"" + value + "\" on a " + className + ", which is not a button");
        }
    }

    // Looks up the property's type and then tries its parser. For opacity="300" the type is Byte,
    // parseByte refuses 300, and the message says it is not a byte value. Unknown is handled first
    // because valueReads also refuses it, which would give the wrong message.
    void checkProperty(const xmlNode* at, const NodeLoader* loader, const std::string& className,
                       const std::string& name, const std::string& value) {
        if (!loader) return;  // the unknown class is reported already
        LayoutPropType type = loader->getPropertyType(name);
        if (type == LayoutPropType::Unknown) {
            fail(at, className + " has no property \"" + name + "\"");
        } else if (!valueReads(type, value)) {
            fail(at,
                 "\"" + value + "\" is not a " + layoutPropTypeName(type) + " value for \"" + name + "\"");
        }
    }

    // Runs after the node walk, as checkKey needs the full id set. Timelines without a name are
    // reported for that alone and stay out of the duplicate test.
    void checkTimelines(const xmlNode* top) {
        std::set<std::string> names;
        int autoplays = 0;
        for (const xmlNode* element = top->children; element; element = element->next) {
            if (!layout::isElement(element, "timeline")) continue;
            std::string name = layout::attribute(element, "name");
            if (name.empty()) fail(element, "a timeline without a name");
            if (!name.empty() && !names.insert(name).second)
                fail(element, "a second timeline named \"" + name + "\"");
            float length = 0;
            if (!layout::parseFloat(layout::attribute(element, "length"), length) || length < 0) {
                fail(element, "timeline \"" + name + "\" has no valid length");
                // A negative length tells checkKey to skip the upper bound. Left at 0, an
                // unreadable length would also cause an error for each key with a time above 0.
                length = -1;
            }
            if (layout::hasAttribute(element, "autoplay")) {
                bool flag = false;
                if (!layout::parseBool(layout::attribute(element, "autoplay"), flag)) {
                    fail(element, "autoplay is not true or false");
                }
                // Adds 1 only for a true value; "false" or an unreadable text leaves flag false
                // and adds nothing.
                autoplays += flag;
            }
            for (const auto& attribute : layout::attributes(element)) {
                if (attribute.first != "name" && attribute.first != "length" && attribute.first != "autoplay")
                    fail(element, "a timeline has no attribute \"" + attribute.first + "\"");
            }
            for (const xmlNode* key = element->children; key; key = key->next) {
                if (key->type != XML_ELEMENT_NODE) continue;
                if (!layout::isElement(key, "key")) {
                    fail(key, "unknown element <" + layout::nameOf(key) + "> in a timeline");
                    continue;
                }
                checkKey(key, length);
            }
        }
        if (autoplays > 1) fail(top, "more than one autoplay timeline");
    }

    // The tests are independent, so one key can produce several messages. length is the timeline's
    // length, or negative when that was invalid.
    void checkKey(const xmlNode* key, float length) {
        std::string node = layout::attribute(key, "node");
        if (!m_ids.count(node)) fail(key, "a key for the unknown node id \"" + node + "\"");
        TimelineProperty property;
        std::string propertyName = layout::attribute(key, "property");
        // property is written only when the name is found, so knownProperty must guard its use
        // below.
        bool knownProperty = timelinePropertyFromName(propertyName, property);
        if (!knownProperty) fail(key, "a key for the unknown property \"" + propertyName + "\"");
        // Both ends are allowed: with a length of 2, times 0 and 2 pass while 2.1 and -0.1 fail.
        float time = 0;
        if (!layout::parseFloat(layout::attribute(key, "time"), time) || time < 0 ||
            (length >= 0 && time > length)) {
            fail(key, "a key whose time is not within the timeline's length");
        }
        TimelineValue value;
        if (knownProperty && !parseTimelineValue(property, layout::attribute(key, "value"), value)) {
            fail(key, "\"" + layout::attribute(key, "value") + "\" is not a " + propertyName + " value");
        }
        // Easing is optional and its name is checked only when the attribute is present.
        LayoutEasing easing;
        if (layout::hasAttribute(key, "easing") &&
            !LayoutEasing::fromName(layout::attribute(key, "easing"), easing)) {
            fail(key, "unknown easing \"" + layout::attribute(key, "easing") + "\"");
        }
        for (const auto& attribute : layout::attributes(key)) {
            const std::string& a = attribute.first;
            if (a != "node" && a != "property" && a != "time" && a != "value" && a != "easing")
                fail(key, "a key has no attribute \"" + a + "\"");
        }
    }

    std::string m_name;
    std::set<std::string> m_gameClasses;
    // Empty means no asset folder was given; File nodes are then checked without touching the
    // disk.
    std::string m_assetRoot;
    // Owned by the caller and only appended to, so messages from earlier layouts stay in it.
    std::vector<std::string>& m_errors;
    // "root" plus the ids met by checkNode; it has to be complete before checkTimelines runs.
    std::set<std::string> m_ids;
    bool m_rootHasHooks = false;
};

}  // namespace

// errors may already hold messages, so success means the count did not change: 3 before and 3
// after is true, even though the list is not empty.
bool validateLayoutString(const std::string& xml, const std::string& name,
                          const std::vector<std::string>& knownClasses, std::vector<std::string>& errors,
                          const std::string& assetRoot) {
    size_t before = errors.size();
    Checker(name, knownClasses, assetRoot, errors).check(xml);
    return errors.size() == before;
}

// The path also serves as the layout's name, so each message starts with it. An unreadable file
// adds one message and is not parsed.
bool validateLayoutFile(const std::string& path, const std::vector<std::string>& knownClasses,
                        std::vector<std::string>& errors, const std::string& assetRoot) {
    std::string xml;
    if (!readWholeFile(path, xml)) {
        errors.push_back(path + ": cannot be read");
        return false;
    }
    return validateLayoutString(xml, path, knownClasses, errors, assetRoot);
}

}  // namespace engine
