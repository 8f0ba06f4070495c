// Feeds arbitrary bytes to the one reader of outside XML, in both of its modes: refusing any DOCTYPE
// (the data tables, the language table, layouts) and accepting the external-only DOCTYPE of property
// lists. Whatever it accepts must hold no declaration and no entity with a value, since entities are
// where the attacks on XML readers live; whatever it refuses must say why. Every node must be
// describable.
#include <libxml/tree.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "engine/resource/XmlReader.h"

namespace {

// False when the tree holds a declaration or an entity with a value. A reference to an undeclared
// entity is kept as an empty node when the document names an external DTD (which is never loaded):
// XML leaves it to the DTD to declare it, so it is no error, and there is nothing to substitute.
bool plainTree(const xmlNode* node) {
    for (; node; node = node->next) {
        if (node->type == XML_ENTITY_REF_NODE && (node->children || node->content)) return false;
        if (node->type == XML_ENTITY_NODE || node->type == XML_ENTITY_DECL || node->type == XML_DTD_NODE ||
            node->type == XML_ELEMENT_DECL || node->type == XML_ATTRIBUTE_DECL)
            return false;
        if (engine::describeXmlNode(node).empty()) return false;
        if (node->type == XML_ELEMENT_NODE && !plainTree(node->children)) return false;
        if (node->type == XML_ELEMENT_NODE) {
            for (const xmlAttr* attribute = node->properties; attribute; attribute = attribute->next) {
                if (!plainTree(attribute->children)) return false;
            }
        }
    }
    return true;
}

void check(const std::string& text, const engine::XmlReadOptions& options) {
    std::string why = "stale";
    engine::XmlDocument doc = engine::readXml(text, why, options);
    if (!doc) {
        if (why.empty() || why == "stale") std::abort();
        return;
    }
    if (!why.empty()) std::abort();
    const xmlDoc* tree = doc.get();
    if (tree->extSubset) std::abort();
    if (tree->intSubset) {
        // Only "<!DOCTYPE plist …>" naming an external DTD, and only when asked for.
        if (!options.externalDoctypeRoot || tree->intSubset->children) std::abort();
    }
    if (!plainTree(xmlDocGetRootElement(const_cast<xmlDoc*>(tree)))) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    check(text, engine::XmlReadOptions{});
    engine::XmlReadOptions plist;
    plist.externalDoctypeRoot = "plist";
    check(text, plist);
    return 0;
}
