#include "layout/LayoutDocument.h"

#include <libxml/parser.h>

#include <climits>
#include <cstring>
#include <mutex>

namespace engine {
namespace layout {
namespace {

const int kParseOptions = XML_PARSE_NOBLANKS | XML_PARSE_NONET;

bool isXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Walks the prolog (declaration, processing instructions, comments) up to the first element. A
// DOCTYPE can stand nowhere else.
bool prologHasDoctype(const std::string& text) {
    size_t at = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    auto startsWith = [&](const char* word) { return text.compare(at, std::strlen(word), word) == 0; };
    auto skipPast = [&](const char* word) {
        size_t found = text.find(word, at);
        if (found == std::string::npos) return false;
        at = found + std::strlen(word);
        return true;
    };
    for (;;) {
        while (at < text.size() && isXmlSpace(text[at])) ++at;
        if (startsWith("<?")) {
            if (!skipPast("?>")) return false;  // unterminated: libxml2 refuses it
        } else if (startsWith("<!--")) {
            if (!skipPast("-->")) return false;
        } else {
            return startsWith("<!DOCTYPE");
        }
    }
}

#if LIBXML_VERSION >= 21200
using XmlErrorArgument = const xmlError*;
#else
using XmlErrorArgument = xmlErrorPtr;
#endif

// libxml2 would print every error to standard error; the first one becomes the reader's one line.
void keepFirstError(void* userData, XmlErrorArgument error) {
    auto* context = static_cast<xmlParserCtxtPtr>(userData);
    auto* first = context ? static_cast<std::string*>(context->_private) : nullptr;
    if (!first || !error || !first->empty() || error->level == XML_ERR_WARNING) return;
    std::string message = error->message ? error->message : "unknown error";
    while (!message.empty() && isXmlSpace(message.back())) message.pop_back();
    *first = "line " + std::to_string(error->line) + ": " + message;
}

}  // namespace

void XmlDocFree::operator()(xmlDoc* doc) const {
    if (doc) xmlFreeDoc(doc);
}

XmlDocument parseLayoutXml(const std::string& text, std::string& why) {
    if (text.size() > static_cast<size_t>(INT_MAX)) {
        why = "the file is too large";
        return nullptr;
    }
    if (prologHasDoctype(text)) {
        why = "a layout may not have a DOCTYPE";
        return nullptr;
    }
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
    xmlParserCtxtPtr context = xmlNewParserCtxt();
    if (!context) {
        why = "no XML parser could be made";
        return nullptr;
    }
    std::string firstError;
    context->_private = &firstError;
    context->sax->serror = keepFirstError;
    XmlDocument doc(xmlCtxtReadMemory(context, text.data(), static_cast<int>(text.size()), nullptr, "UTF-8",
                                      kParseOptions));
    xmlFreeParserCtxt(context);
    if (!doc) {
        why = firstError.empty() ? "not well-formed XML" : firstError;
        return nullptr;
    }
    if (doc->intSubset || doc->extSubset) {
        why = "a layout may not have a DOCTYPE";
        return nullptr;
    }
    return doc;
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
    xmlChar* value = xmlGetProp(node, BAD_CAST name);
    if (!value) return "";
    std::string result(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return result;
}

std::vector<std::pair<std::string, std::string>> attributes(const xmlNode* node) {
    std::vector<std::pair<std::string, std::string>> result;
    for (const xmlAttr* a = node->properties; a; a = a->next) {
        xmlChar* value = xmlNodeListGetString(node->doc, a->children, 1);
        result.emplace_back(reinterpret_cast<const char*>(a->name),
                            value ? reinterpret_cast<const char*>(value) : "");
        if (value) xmlFree(value);
    }
    return result;
}

std::string textOf(const xmlNode* node) {
    std::string text;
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
