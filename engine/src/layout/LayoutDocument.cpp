/*
 * Wraps parsing and reading of a libxml2 tree so that callers get plain std::string values and
 * never have to free libxml2 memory themselves. Parsing is handed to readXml, and the accessors
 * then work on nodes of the document it returned, so that document must outlive every node pointer
 * taken from it. Apart from isElement and nameOf, the accessors expect a node that is not null.
 */
#include "layout/LayoutDocument.h"

#include <libxml/parser.h>

#include <climits>
#include <cstring>
#include <mutex>

namespace engine {
namespace layout {

XmlDocument parseLayoutXml(const std::string& text, std::string& why) {
    return readXml(text, why);
}

bool isElement(const xmlNode* node, const char* name) {
    return node && node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, BAD_CAST name) == 0;
}

std::string nameOf(const xmlNode* node) {
    return node && node->name ? reinterpret_cast<const char*>(node->name) : "";
}

bool hasAttribute(const xmlNode* node, const char* name) {
    return xmlHasProp(node, BAD_CAST name) != nullptr;
}

std::string attribute(const xmlNode* node, const char* name) {
    // xmlGetProp returns a fresh copy, which is freed below once the string holds it. A missing
    // attribute and an empty one both come out as "", so use hasAttribute to tell them apart.
    xmlChar* value = xmlGetProp(node, BAD_CAST name);
    if (!value) return "";
    std::string result(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return result;
}

std::vector<std::pair<std::string, std::string>> attributes(const xmlNode* node) {
    std::vector<std::pair<std::string, std::string>> result;
    for (const xmlAttr* a = node->properties; a; a = a->next) {
        // An attribute written as a="" can have no child nodes, which gives null here; it is kept
        // with an empty value.
        xmlChar* value = xmlNodeListGetString(node->doc, a->children, 1);
        result.emplace_back(reinterpret_cast<const char*>(a->name),
                            value ? reinterpret_cast<const char*>(value) : "");
        if (value) xmlFree(value);
    }
    return result;
}

std::string textOf(const xmlNode* node) {
    std::string text;
    // A comment or element splits the text into several nodes, so "a<!-- x -->b" gives "ab". Text
    // inside child elements is left out.
    for (const xmlNode* child = node->children; child; child = child->next) {
        if ((child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) && child->content) {
            text += reinterpret_cast<const char*>(child->content);
        }
    }
    return text;
}

bool hasElementChildren(const xmlNode* node) {
    for (const xmlNode* child = node->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE) return true;
    }
    return false;
}

long lineOf(const xmlNode* node) {
    return xmlGetLineNo(node);
}

}  // namespace layout
}  // namespace engine
