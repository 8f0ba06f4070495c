#pragma once
// The one way outside XML is read, by the engine and by the game: from memory, as data. Blank text is
// dropped, nothing is fetched from the network, no external DTD is loaded and no entity is ever
// substituted. An internal subset is where entity attacks live and this libxml2 has no switch that
// keeps a DTD from defining entities, so a DOCTYPE is judged before libxml2 sees the text, and again on
// the parsed tree. libxml2 prints nothing: its first error becomes the reason the read gives.
#include <memory>
#include <string>

// libxml2's document and node (its xmlDoc, xmlNode); callers include libxml2's own headers to walk
// the tree.
struct _xmlDoc;
struct _xmlNode;

namespace engine {

struct XmlDocFree {
    void operator()(_xmlDoc* doc) const;
};
using XmlDocument = std::unique_ptr<_xmlDoc, XmlDocFree>;

struct XmlReadOptions {
    // Null: any DOCTYPE refuses the document. Otherwise a DOCTYPE for this root element is accepted
    // when it only names an external DTD (which is never loaded), as property lists carry one.
    const char* externalDoctypeRoot = nullptr;
};

// The parsed document, or null with `why` set: not well-formed ("line N: …"), too large for libxml2,
// or a DOCTYPE the options do not accept. Any thread.
XmlDocument readXml(const std::string& text, std::string& why, const XmlReadOptions& options = {});

// A node as an error message names it: "<Name>" for an element, else its kind ("text", "CDATA",
// "a comment", …). Safe for every kind of node, the ones without a name included.
std::string describeXmlNode(const _xmlNode* node);

}  // namespace engine
