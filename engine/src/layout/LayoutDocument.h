#pragma once
// The XML side of a layout file: parsing from memory with the house's libxml2 settings, and small
// accessors over the tree. Shared by the reader and the validator.
//
// A layout never needs a DOCTYPE: the engine's XML reader refuses any.
#include <libxml/tree.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/resource/XmlReader.h"

namespace engine {
namespace layout {

using engine::XmlDocument;

// Null (and `why` set) when the text is not well-formed, holds a DOCTYPE or is too large.
XmlDocument parseLayoutXml(const std::string& text, std::string& why);

bool isElement(const xmlNode* node, const char* name);
std::string nameOf(const xmlNode* node);
bool hasAttribute(const xmlNode* node, const char* name);
std::string attribute(const xmlNode* node, const char* name);
// Every attribute in document order.
std::vector<std::pair<std::string, std::string>> attributes(const xmlNode* node);
// The concatenated text and character data directly inside the element.
std::string textOf(const xmlNode* node);
// Whether the element holds something other than text (an element, a comment is fine).
bool hasElementChildren(const xmlNode* node);
long lineOf(const xmlNode* node);

}  // namespace layout
}  // namespace engine
