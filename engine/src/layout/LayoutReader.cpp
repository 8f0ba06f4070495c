// Sections: the build of one read · nodes · File nodes · timelines · binding · the reader.
#include "engine/layout/LayoutReader.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "engine/base/Log.h"
#include "engine/layout/LayoutAnimationManager.h"
#include "engine/layout/LayoutMemberAssigner.h"
#include "engine/layout/LayoutNodeLoadedListener.h"
#include "engine/layout/LayoutSelectorResolver.h"
#include "engine/layout/NodeLoader.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/resource/FileUtils.h"
#include "engine/scene/ControlButton.h"
#include "engine/scene/Node.h"
#include "layout/LayoutDocument.h"
#include "layout/LayoutValues.h"

namespace engine {
namespace {

const char* const kTag = "Layout";
// Sub-layouts inside sub-layouts: deeper than any screen needs, and far from the stack's limit.
const size_t kMaxFileDepth = 8;

}  // namespace

// --- the build of one read ------------------------------------------------------------------------
// What one read collects on its walk, for the binding that follows it. Nodes are held so that a hook
// that takes a node out of the tree cannot pull it away from under a later hook.

struct LayoutReader::Build {
    Build(LayoutReader& r, std::string name, std::vector<std::string> stack)
        : reader(r), fileName(std::move(name)), fileStack(std::move(stack)) {}

    LayoutReader& reader;
    std::string fileName;
    // Normalized names of the files being read, outermost first and this one last. It is empty
    // when the layout came from a string.
    std::vector<std::string> fileStack;

    // Set by readNode for the one node without a parent. It is not counted here; read holds a
    // reference to it while the build is in use.
    Node* root = nullptr;
    std::string rootClass;
    NodeLoader* rootLoader = nullptr;
    // Ids of this layout alone, used to resolve timeline keys. A sub-layout has its own build, so
    // its inner ids cannot be reached from here.
    std::unordered_map<std::string, RefPtr<Node>> ids;
    std::vector<std::pair<std::string, RefPtr<Node>>> members;
    std::vector<std::pair<std::string, RefPtr<ControlButton>>> selectors;
    // Children come before their parents, because readNode adds a node after its children are
    // read. The root is left out and told last by bind.
    std::vector<std::pair<RefPtr<Node>, NodeLoader*>> listeners;
    // Name of the first timeline that asks to autoplay; empty means none.
    std::string autoplay;

    void warn(const xmlNode* at, const std::string& message) const {
        ENGINE_LOGW(kTag, "%s line %ld: %s", fileName.c_str(), layout::lineOf(at), message.c_str());
    }
    // Used where a node is lost; problems that cost less than that go through warn.
    void error(const xmlNode* at, const std::string& message) const {
        ENGINE_LOGE(kTag, "%s line %ld: %s", fileName.c_str(), layout::lineOf(at), message.c_str());
    }

    Node* readNode(const xmlNode* element, Node* parent);
    Node* readFileNode(const xmlNode* element, Node* parent, const LayoutProperties& properties);
    LayoutProperties propertiesOf(const xmlNode* element, bool isFile) const;
    void noteNames(const xmlNode* element, Node* node);
    void readChildren(const xmlNode* element, Node* node);
    void readTimelines(const xmlNode* layoutElement, LayoutAnimationManager* manager);
    void readTimeline(const xmlNode* element, LayoutTimeline& timeline);
    void bind(Ref* owner);
};

// --- nodes ----------------------------------------------------------------------------------------

LayoutProperties LayoutReader::Build::propertiesOf(const xmlNode* element, bool isFile) const {
    // Attributes come first in document order, then the <prop> children. A name given both ways is
    // passed on twice, with the <prop> value later.
    LayoutProperties properties;
    for (auto& attribute : layout::attributes(element)) {
        const std::string& name = attribute.first;
        // readNode and noteNames deal with these four, so a loader does not get them as properties
        // from attributes.
        if (name == "class" || name == "member" || name == "selector" || name == "id") continue;
        // Only a File node treats "file" as its source; on other classes it is passed on as an
        // ordinary property.
        if (isFile && name == "file") continue;
        properties.push_back(std::move(attribute));
    }
    // <prop> carries the names that are no XML names ("title|1") and texts that read better as content.
    for (const xmlNode* child = element->children; child; child = child->next) {
        if (!layout::isElement(child, "prop")) continue;
        std::string name = layout::attribute(child, "name");
        if (name.empty()) {
            warn(child, "a <prop> without a name (skipped)");
            continue;
        }
        // The property is still added. In <prop name="t">a<b>x</b>c</prop> the value becomes "ac".
        if (layout::hasElementChildren(child))
            warn(child, "<prop name=\"" + name + "\"> holds elements: only its text counts");
        properties.emplace_back(name, layout::textOf(child));
    }
    return properties;
}

// Only records names; no hook runs until bind, when the whole tree exists. For a File node the
// element is the outer one and the node is the sub-layout's root, so these names belong to the
// including layout. A node name already set by the loader is kept over the member name.
void LayoutReader::Build::noteNames(const xmlNode* element, Node* node) {
    if (layout::hasAttribute(element, "member")) {
        std::string member = layout::attribute(element, "member");
        if (member.empty()) {
            warn(element, "an empty member name (not bound)");
        } else {
            // The member is the name people know the node by; a dump of the tree can show it.
            if (node->getName().empty()) node->setName(member);
            members.emplace_back(member, node);
        }
    }
    if (layout::hasAttribute(element, "selector")) {
        std::string selector = layout::attribute(element, "selector");
        // bind attaches the action through ControlButton's own methods, so other nodes are turned
        // away here.
        auto* button = dynamic_cast<ControlButton*>(node);
        if (selector.empty()) {
            warn(element, "an empty selector name (ignored)");
        } else if (!button) {
            warn(element, "selector \"" + selector + "\" on a node that is not a button (ignored)");
        } else {
            selectors.emplace_back(selector, button);
        }
    }
    if (layout::hasAttribute(element, "id")) {
        // The first node to take an id keeps it, since emplace does not overwrite. readNode has
        // already stored the root under "root", so writing id="root" on the root itself is
        // harmless, and a different id there simply becomes a second name for it.
        std::string id = layout::attribute(element, "id");
        if (id.empty()) {
            warn(element, "an empty id (ignored)");
        } else if (id == "root" && node != root) {
            warn(element, "the id \"root\" names the layout's root; not this node");
        } else if (!ids.emplace(id, node).second && ids[id] != node) {
            warn(element, "the id \"" + id + "\" is taken by an earlier node (ignored here)");
        }
    }
}

void LayoutReader::Build::readChildren(const xmlNode* element, Node* node) {
    for (const xmlNode* child = element->children; child; child = child->next) {
        // propertiesOf has already read the <prop> children, and text or comments between nodes
        // carry no meaning.
        if (child->type != XML_ELEMENT_NODE || layout::isElement(child, "prop")) continue;
        if (layout::isElement(child, "node")) {
            // The result is ignored on purpose: a child that fails is logged and left out, and its
            // siblings are still read.
            readNode(child, node);
        } else {
            warn(child, "unknown element <" + layout::nameOf(child) + "> inside a node (skipped)");
        }
    }
}

// Builds one node and, through readChildren, everything below it. The order is create, set
// properties, attach to the parent, note names, read children. A null result means nothing was
// attached and the element's content was not read.
Node* LayoutReader::Build::readNode(const xmlNode* element, Node* parent) {
    std::string className = layout::attribute(element, "class");
    if (className.empty()) {
        error(element, "a node without a class (skipped with everything inside it)");
        return nullptr;
    }
    if (className == "File") return readFileNode(element, parent, propertiesOf(element, true));
    NodeLoader* loader = reader.m_library->getNodeLoader(className);
    if (!loader) {
        error(element, "unknown class \"" + className + "\" (skipped with everything inside it)");
        return nullptr;
    }
    Node* node = loader->createNode(parent, &reader);
    if (!node) {
        error(element,
              "the loader of \"" + className + "\" made no node (skipped with everything inside it)");
        return nullptr;
    }
    // Keeps the node alive while the loader's parseProperties runs, before a parent has it.
    RefPtr<Node> hold(node);
    if (!parent) {
        // Must happen before noteNames, which compares against root, and before the children,
        // whose ids may clash with "root".
        root = node;
        rootClass = className;
        rootLoader = loader;
        ids["root"] = node;
    }
    // reportProperty names the class from m_className, so it is set just around the loader's call
    // and then put back.
    std::string outerClass = std::exchange(reader.m_className, className);
    // The parent is passed along because the node is not attached to it yet.
    loader->parseProperties(node, parent, propertiesOf(element, false), &reader);
    reader.m_className = outerClass;
    if (parent) parent->addChild(node);
    noteNames(element, node);
    readChildren(element, node);
    // Comes after readChildren so that inner nodes are told before the nodes around them.
    if (parent && dynamic_cast<LayoutNodeLoadedListener*>(node)) listeners.emplace_back(node, loader);
    return node;
}

// --- File nodes -----------------------------------------------------------------------------------

Node* LayoutReader::Build::readFileNode(const xmlNode* element, Node* parent,
                                        const LayoutProperties& properties) {
    // Everything below relies on a parent: the sub-layout's root gets its properties relative to
    // it and is added to it.
    if (!parent) {
        error(element, "a layout's root cannot be a File node");
        return nullptr;
    }
    std::string file = layout::attribute(element, "file");
    if (file.empty()) {
        error(element, "a File node without a file (skipped)");
        return nullptr;
    }
    std::string key = FileUtils::normalizeName(file);
    // Catches indirect loops too. If a includes b and b includes a, the stack is {a, b} while b is
    // read, and a is found in it.
    if (std::find(fileStack.begin(), fileStack.end(), key) != fileStack.end()) {
        error(element, "\"" + file + "\" includes itself (skipped)");
        return nullptr;
    }
    // The outermost file counts as one, so seven more can nest under it. A layout read from a
    // string starts with an empty stack and can nest eight.
    if (fileStack.size() >= kMaxFileDepth) {
        error(element, "File nodes nest deeper than " + std::to_string(kMaxFileDepth) + " (skipped)");
        return nullptr;
    }
    // One warning is enough, hence the break; the sub-layout is loaded all the same.
    for (const xmlNode* child = element->children; child; child = child->next) {
        if (layout::isElement(child, "node")) {
            warn(child, "a File node's children are ignored: the sub-layout is its content");
            break;
        }
    }
    std::string xml;
    if (!FileUtils::getInstance()->getFileData(file, xml)) {
        error(element, "cannot read the sub-layout \"" + file + "\" (skipped)");
        return nullptr;
    }
    // Its own reader: its members, selectors and timelines belong to its own root.
    RefPtr<LayoutReader> sub(LayoutReader::create(reader.m_library.get()));
    // A copy, so the name is gone again when this node is done and the same file can be included
    // several times side by side.
    std::vector<std::string> stack = fileStack;
    stack.push_back(key);
    NodeLoader* subLoader = nullptr;
    // No owner is passed, so the sub-layout's members and selectors can only go to its own root.
    // The read also runs that root's hooks, including onNodeLoaded, before the File element's
    // properties are applied; this is why the root is not added to listeners here.
    Node* subRoot = sub->read(xml, nullptr, file, stack, &subLoader);
    if (!subRoot) {
        error(element, "the sub-layout \"" + file + "\" did not load (skipped)");
        return nullptr;
    }
    RefPtr<Node> hold(subRoot);
    // Problems with these properties are reported under "File", the class written in the including
    // layout.
    std::string outerClass = std::exchange(reader.m_className, std::string("File"));
    // The loader of the sub-layout's root applies the File element's properties, after those the
    // sub-layout set itself.
    subLoader->parseProperties(subRoot, parent, properties, &reader);
    reader.m_className = outerClass;
    parent->addChild(subRoot);
    noteNames(element, subRoot);
    return subRoot;
}

// --- timelines ------------------------------------------------------------------------------------

void LayoutReader::Build::readTimeline(const xmlNode* element, LayoutTimeline& timeline) {
    // Each key is checked by itself, and one that fails is dropped without losing the rest of the
    // timeline. timeline.length must be set before the call, because key times are measured
    // against it.
    for (const xmlNode* child = element->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE) continue;
        if (!layout::isElement(child, "key")) {
            warn(child, "unknown element <" + layout::nameOf(child) + "> in a timeline (skipped)");
            continue;
        }
        std::string nodeId = layout::attribute(child, "node");
        // Timelines are read after the whole tree, so a key may name a node that stands later in
        // the file. A missing node attribute gives "", which is never stored as an id and so ends
        // up in the warning.
        auto found = ids.find(nodeId);
        if (found == ids.end()) {
            warn(child, "a key for the unknown node id \"" + nodeId + "\" (skipped)");
            continue;
        }
        std::string propertyName = layout::attribute(child, "property");
        TimelineProperty property;
        if (!timelinePropertyFromName(propertyName, property)) {
            warn(child, "a key for the unknown property \"" + propertyName + "\" (skipped)");
            continue;
        }
        TimelineKey key;
        // Both ends count: with a length of 2, a key at 0 or 2 is kept and one at 2.5 is skipped.
        if (!layout::parseFloat(layout::attribute(child, "time"), key.time) || key.time < 0 ||
            key.time > timeline.length) {
            warn(child, "a key whose time is not within the timeline's length (skipped)");
            continue;
        }
        std::string value = layout::attribute(child, "value");
        // The property decides how the text is parsed, so it has to be known first.
        if (!parseTimelineValue(property, value, key.value)) {
            warn(child, "\"" + value + "\" is not a " + propertyName + " value (key skipped)");
            continue;
        }
        if (layout::hasAttribute(child, "easing")) {
            std::string easing = layout::attribute(child, "easing");
            // On failure fromName leaves key.easing as it was, so the key keeps its default easing
            // and is still added.
            if (!LayoutEasing::fromName(easing, key.easing))
                warn(child, "unknown easing \"" + easing + "\" (linear)");
        }
        // There is one track for each pair of node and property. Nodes are compared by pointer, so
        // keys that use two ids of the same node land in the same track.
        Node* node = found->second.get();
        auto track =
            std::find_if(timeline.tracks.begin(), timeline.tracks.end(),
                         [&](const TimelineTrack& t) { return t.node == node && t.property == property; });
        if (track == timeline.tracks.end()) {
            timeline.tracks.push_back(TimelineTrack{node, property, {}});
            // push_back may move the vector's storage, which makes the old iterator invalid.
            track = timeline.tracks.end() - 1;
        }
        track->keys.push_back(key);
    }
    // Keys may be written in any order. The sort is stable, so keys at the same time stay in
    // document order.
    for (TimelineTrack& track : timeline.tracks) {
        std::stable_sort(track.keys.begin(), track.keys.end(),
                         [](const TimelineKey& a, const TimelineKey& b) { return a.time < b.time; });
    }
}

void LayoutReader::Build::readTimelines(const xmlNode* layoutElement, LayoutAnimationManager* manager) {
    for (const xmlNode* element = layoutElement->children; element; element = element->next) {
        if (!layout::isElement(element, "timeline")) continue;
        std::string name = layout::attribute(element, "name");
        if (name.empty()) {
            warn(element, "a timeline without a name (skipped)");
            continue;
        }
        // The first timeline of a name wins. This works because each accepted one is added to the
        // manager before the next is looked at.
        if (manager->hasSequenceNamed(name)) {
            warn(element, "a second timeline named \"" + name + "\" (skipped)");
            continue;
        }
        LayoutTimeline timeline;
        timeline.name = name;
        // A length of 0 is accepted; keys can then only stand at time 0.
        if (!layout::parseFloat(layout::attribute(element, "length"), timeline.length) ||
            timeline.length < 0) {
            warn(element, "timeline \"" + name + "\" has no valid length (skipped)");
            continue;
        }
        bool autoplayFlag = false;
        if (layout::hasAttribute(element, "autoplay") &&
            !layout::parseBool(layout::attribute(element, "autoplay"), autoplayFlag)) {
            warn(element, "timeline \"" + name + "\": autoplay is not true or false (not autoplayed)");
        }
        readTimeline(element, timeline);
        // The timeline is moved away here, so the lines below use the separate name.
        manager->addTimeline(std::move(timeline));
        if (autoplayFlag) {
            // A later autoplay timeline is still added and can be run by name; it just does not
            // start by itself.
            if (autoplay.empty()) {
                autoplay = name;
            } else {
                warn(element,
                     "a second autoplay timeline \"" + name + "\" (only \"" + autoplay + "\" autoplays)");
            }
        }
    }
}

// --- binding --------------------------------------------------------------------------------------

void LayoutReader::Build::bind(Ref* owner) {
    // The root is asked first, and the owner only when the root lacks the hook. Members and
    // selectors choose separately, so the root can take the members while the owner resolves the
    // selectors.
    Ref* memberTarget = root;
    auto* assigner = dynamic_cast<LayoutMemberAssigner*>(root);
    if (!assigner && owner && (assigner = dynamic_cast<LayoutMemberAssigner*>(owner))) memberTarget = owner;
    // Goes in document order. A member name used on two nodes calls the hook twice, once for each
    // node.
    for (auto& member : members) {
        if (!assigner) {
            ENGINE_LOGW(kTag, "%s: member \"%s\": the root (%s) has no member hook (not bound)",
                        fileName.c_str(), member.first.c_str(), rootClass.c_str());
        } else if (!assigner->onAssignMember(memberTarget, member.first, member.second.get())) {
            ENGINE_LOGW(kTag, "%s: member \"%s\" is not one the root (%s) expects (not bound)",
                        fileName.c_str(), member.first.c_str(), rootClass.c_str());
        }
    }

    Ref* selectorTarget = root;
    auto* resolver = dynamic_cast<LayoutSelectorResolver*>(root);
    if (!resolver && owner && (resolver = dynamic_cast<LayoutSelectorResolver*>(owner)))
        selectorTarget = owner;
    for (auto& selector : selectors) {
        ControlButton* button = selector.second.get();
        // The name is set even if no handler is found, so the button still shows which selector it
        // was given.
        button->setSelectorName(selector.first);
        ControlButton::Handler handler;
        if (resolver) handler = resolver->onResolveControlSelector(selectorTarget, selector.first);
        // An empty handler means either that there is no resolver or that it does not know the
        // name; both end in the same warning.
        if (handler) {
            button->addTargetWithActionForControlEvents(selectorTarget, std::move(handler),
                                                        ControlEvent::TouchUpInside);
        } else {
            ENGINE_LOGW(kTag, "%s: selector \"%s\" is not known to the root (%s): the button has no action",
                        fileName.c_str(), selector.first.c_str(), rootClass.c_str());
        }
    }

    for (auto& listener : listeners) {
        // The cast cannot fail, as readNode only lists nodes that passed the same one.
        dynamic_cast<LayoutNodeLoadedListener*>(listener.first.get())
            ->onNodeLoaded(listener.first.get(), listener.second);
    }
    // The root comes last, when its members and selectors are bound and the listed nodes below it
    // have been told.
    if (auto* listener = dynamic_cast<LayoutNodeLoadedListener*>(root))
        listener->onNodeLoaded(root, rootLoader);
}

// --- the reader -----------------------------------------------------------------------------------

LayoutReader* LayoutReader::create(NodeLoaderLibrary* library) {
    auto* reader = new LayoutReader();
    // Without a library, the default one is used.
    reader->m_library = library ? library : NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
    // The reader is autoreleased, so a caller that keeps it has to hold its own reference.
    reader->autorelease();
    return reader;
}

LayoutReader::~LayoutReader() = default;

void LayoutReader::reportProperty(const std::string& property, const std::string& problem) {
    // Logs a class and property pair once per read, so fifty nodes with the same bad property give
    // one line. A different problem with that pair is not logged either. The line break keeps the
    // two names apart in the key: "ab" with "c" differs from "a" with "bc".
    if (!m_reported.insert(m_className + "\n" + property).second) return;
    ENGINE_LOGW(kTag, "%s: %s property \"%s\": %s (skipped)", m_fileName.c_str(), m_className.c_str(),
                property.c_str(), problem.c_str());
}

Node* LayoutReader::readNodeGraphFromFile(const std::string& file, Ref* owner) {
    std::string xml;
    if (!FileUtils::getInstance()->getFileData(file, xml)) {
        ENGINE_LOGE(kTag, "cannot read layout \"%s\"", file.c_str());
        return nullptr;
    }
    // The stack starts with the file itself, so a layout that includes itself directly is caught
    // at once.
    return read(xml, owner, file, {FileUtils::normalizeName(file)}, nullptr);
}

Node* LayoutReader::readNodeGraphFromString(const std::string& xml, Ref* owner, const std::string& name) {
    // The name serves only for messages here; it is not put on the stack and takes no part in the
    // check for loops.
    return read(xml, owner, name, {}, nullptr);
}

Node* LayoutReader::read(const std::string& xml, Ref* owner, const std::string& name,
                         std::vector<std::string> fileStack, NodeLoader** rootLoader) {
    // A hook or loader may call back into this reader during a read. A second read would overwrite
    // the state of the first, so it is refused before anything changes.
    if (m_build) {
        ENGINE_LOGE(kTag, "%s: this reader is still reading \"%s\"; use another reader", name.c_str(),
                    m_fileName.c_str());
        return nullptr;
    }
    // Hooks can run outside code that drops the last other reference to this reader; this one
    // keeps it alive until the end.
    RefPtr<LayoutReader> keep(this);
    std::string why;
    // The document must live until the tree and the timelines are read, as both walk its nodes
    // directly.
    layout::XmlDocument doc = layout::parseLayoutXml(xml, why);
    if (!doc) {
        ENGINE_LOGE(kTag, "cannot read layout \"%s\": %s", name.c_str(), why.c_str());
        return nullptr;
    }
    const xmlNode* top = xmlDocGetRootElement(doc.get());
    if (!layout::isElement(top, "layout")) {
        ENGINE_LOGE(kTag, "cannot read layout \"%s\": the document is not a <layout>", name.c_str());
        return nullptr;
    }
    const xmlNode* rootElement = nullptr;
    Build build(*this, name, std::move(fileStack));
    // Finds the root element before any node is made. Timelines are passed over because their keys
    // need the finished tree's ids; they are read further down, wherever they stand in the file.
    for (const xmlNode* child = top->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE || layout::isElement(child, "timeline")) continue;
        if (!layout::isElement(child, "node")) {
            build.warn(child, "unknown element <" + layout::nameOf(child) + "> in the layout (skipped)");
        } else if (rootElement) {
            build.warn(child, "a layout has one root node; this one is skipped");
        } else {
            rootElement = child;
        }
    }
    if (!rootElement) {
        ENGINE_LOGE(kTag, "cannot read layout \"%s\": it has no root node", name.c_str());
        return nullptr;
    }

    // Marks the reader as busy. m_build points at a local object, so it has to be cleared before
    // this method returns; the code from here on has no early return for that reason.
    m_build = &build;
    m_owner = owner;
    m_fileName = name;
    m_className.clear();
    // Cleared for each read, so a reader used again reports its problems afresh.
    m_reported.clear();
    Node* root = build.readNode(rootElement, nullptr);
    // Holds the root while hooks run. The reference ends with this call and the result is a plain
    // pointer, so a caller who keeps the root must take a reference.
    RefPtr<Node> holdRoot(root);
    if (root) {
        RefPtr<LayoutAnimationManager> manager(LayoutAnimationManager::create());
        manager->setRootNode(root);
        build.readTimelines(top, manager.get());
        // Done before bind, so that hooks can already find the manager, with its timelines, on the
        // root.
        root->setUserObject(manager.get());
        m_animationManager = manager;
        build.bind(owner);
        // Scheduled after bind, when the hooks have seen the finished tree.
        if (!build.autoplay.empty()) manager->scheduleAutoPlaySequence(build.autoplay);
        // readFileNode uses this loader to apply the File element's properties to the sub-layout's
        // root.
        if (rootLoader) *rootLoader = build.rootLoader;
    } else {
        ENGINE_LOGE(kTag, "cannot read layout \"%s\": its root node could not be made", name.c_str());
    }
    m_build = nullptr;
    // The owner is known to the reader only for the length of a read.
    m_owner = nullptr;
    m_className.clear();
    return root;
}

}  // namespace engine
