/*
 * Parses XML text in memory with libxml2 and returns the tree, or null with a reason. A DOCTYPE is
 * refused unless the caller names the root it may have, and even then it may carry no declarations
 * of its own. That rule is applied twice: PrologScanner checks the raw text before libxml2 sees
 * it, and treeDoctypeAllowed checks the finished tree. In between, an error handler stores the
 * first parse error in a string it reaches through the parser context.
 */
#include "engine/resource/XmlReader.h"

#include <libxml/parser.h>

#include <climits>
#include <cstring>
#include <mutex>

namespace engine {
namespace {

// NONET forbids network access and NOBLANKS drops ignorable whitespace nodes. Neither loads an
// external DTD or substitutes entities; adding a flag that loads the DTD would make
// treeDoctypeAllowed refuse the document.
const int kParseOptions = XML_PARSE_NOBLANKS | XML_PARSE_NONET;

bool isXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Walks the prolog (declaration, processing instructions, comments) to the first element or DOCTYPE:
// a DOCTYPE can stand nowhere else.
class PrologScanner {
public:
    explicit PrologScanner(const std::string& text) : m_text(text) {}

    // False (with `why`) when the prolog holds a DOCTYPE that `root` does not allow.
    bool acceptsDoctype(const char* root, std::string& why) {
        // A UTF-8 byte order mark may precede the prolog; left in place, it would match no branch
        // below and end the scan before a DOCTYPE.
        if (m_text.compare(0, 3, "\xEF\xBB\xBF") == 0) m_at = 3;
        for (;;) {
            skipSpace();
            if (startsWith("<?")) {
                if (!skipPast("?>")) return true;  // unterminated: libxml2 reports it
            } else if (startsWith("<!--")) {
                if (!skipPast("-->")) return true;
            } else if (startsWith("<!DOCTYPE")) {
                m_at += 9;
                if (root && externalOnlyFor(root, why)) return true;
                // externalOnlyFor gives its own reason, so this one is for a null `root`. It
                // relies on `why` being empty on entry, which readXml ensures.
                if (why.empty()) why = "a document with a DOCTYPE is refused";
                return false;
            } else {
                return true;  // the root element, or something libxml2 will refuse
            }
        }
    }

private:
    // compare throws if m_at lies past the end, so each step that moves m_at must stop at the
    // text's size at the latest.
    bool startsWith(const char* word) const { return m_text.compare(m_at, std::strlen(word), word) == 0; }
    bool skipPast(const char* word) {
        size_t found = m_text.find(word, m_at);
        if (found == std::string::npos) return false;
        m_at = found + std::strlen(word);
        return true;
    }
    // Tells whether there was any space, for the places where the grammar demands some.
    bool skipSpace() {
        size_t start = m_at;
        while (m_at < m_text.size() && isXmlSpace(m_text[m_at])) ++m_at;
        return m_at > start;
    }
    // Also stops at '>', '[' and quotes, so both "plist>" and "plist[" yield "plist". The result
    // may be empty.
    std::string word() {
        size_t start = m_at;
        while (m_at < m_text.size() && !isXmlSpace(m_text[m_at]) && m_text[m_at] != '>' &&
               m_text[m_at] != '[' && m_text[m_at] != '"' && m_text[m_at] != '\'') {
            ++m_at;
        }
        return m_text.substr(start, m_at - start);
    }
    bool quoted() {
        if (m_at >= m_text.size() || (m_text[m_at] != '"' && m_text[m_at] != '\'')) return false;
        // Only the same kind of quote closes the literal, so an apostrophe inside double quotes is
        // part of it.
        size_t end = m_text.find(m_text[m_at], m_at + 1);
        if (end == std::string::npos) return false;
        m_at = end + 1;
        return true;
    }
    // "<!DOCTYPE root [PUBLIC "…" "…" | SYSTEM "…"]>" and nothing more.
    bool externalOnlyFor(const char* root, std::string& why) {
        if (!skipSpace() || word() != root) {
            why = "a DOCTYPE for another document type";
            return false;
        }
        skipSpace();
        std::string keyword = word();
        bool wellFormed = true;
        if (keyword == "PUBLIC") {
            skipSpace();
            // PUBLIC takes two literals with space between them, SYSTEM just one.
            wellFormed = quoted() && skipSpace() && quoted();
        } else if (keyword == "SYSTEM") {
            skipSpace();
            wellFormed = quoted();
        } else {
            // No keyword at all is fine, as in "<!DOCTYPE plist>"; any other word is malformed.
            wellFormed = keyword.empty();
        }
        if (!wellFormed) {
            why = "a malformed DOCTYPE";
            return false;
        }
        skipSpace();
        // Only '>' may follow. A '[' would open an internal subset, where entities can be
        // declared; other characters and the end of the text are refused too.
        if (m_at < m_text.size() && m_text[m_at] == '>') return true;
        why = "a DOCTYPE with an internal subset";
        return false;
    }

    // A reference, so the text must outlive the scanner.
    const std::string& m_text;
    size_t m_at = 0;
};

#if LIBXML_VERSION >= 21200
using XmlErrorArgument = const xmlError*;
#else
using XmlErrorArgument = xmlErrorPtr;
#endif

// libxml2 would print every error, over several lines, to standard error; the first one becomes the
// reader's reason instead.
void keepFirstError(void* userData, XmlErrorArgument error) {
    // A context's user data is by default the context itself, and readXml puts the address of its
    // reason string in _private.
    auto* context = static_cast<xmlParserCtxtPtr>(userData);
    auto* first = context ? static_cast<std::string*>(context->_private) : nullptr;
    // Later errors are often consequences of the first, so a filled string is kept. Warnings are
    // skipped, or one could take the place of the real error.
    if (!first || !error || !first->empty() || error->level == XML_ERR_WARNING) return;
    std::string message = error->message ? error->message : "unknown error";
    while (!message.empty() && isXmlSpace(message.back())) message.pop_back();
    *first = "line " + std::to_string(error->line) + ": " + message;
}

// The tree's own view of the DOCTYPE, in case the prolog scan and libxml2 ever disagree.
bool treeDoctypeAllowed(const xmlDoc* doc, const char* root) {
    if (doc->extSubset) return false;  // loaded: never asked for, so never allowed
    const xmlDtd* dtd = doc->intSubset;
    if (!dtd) return true;
    // Children of the DTD node are declarations from an internal subset, so even the permitted
    // root name does not excuse them.
    return root && !dtd->children && dtd->name &&
           std::strcmp(reinterpret_cast<const char*>(dtd->name), root) == 0;
}

}  // namespace

// Wording for messages: an element named "dict" gives "<dict>", a null node "nothing", and an
// unlisted type its number.
std::string describeXmlNode(const _xmlNode* node) {
    if (!node) return "nothing";
    switch (node->type) {
        case XML_ELEMENT_NODE:
            return node->name ? "<" + std::string(reinterpret_cast<const char*>(node->name)) + ">"
                              : "an element";
        case XML_TEXT_NODE: return "text";
        case XML_CDATA_SECTION_NODE: return "CDATA";
        case XML_ENTITY_REF_NODE: return "an entity reference";
        case XML_PI_NODE: return "a processing instruction";
        case XML_COMMENT_NODE: return "a comment";
        default: return "a node of kind " + std::to_string(static_cast<int>(node->type));
    }
}

// Frees the whole tree, so node pointers taken from the document die with it.
void XmlDocFree::operator()(_xmlDoc* doc) const {
    if (doc) xmlFreeDoc(doc);
}

XmlDocument readXml(const std::string& text, std::string& why, const XmlReadOptions& options) {
    why.clear();
    // libxml2 takes the length as an int, so a larger size would not survive the cast below.
    if (text.size() > static_cast<size_t>(INT_MAX)) {
        why = "the document is too large";
        return nullptr;
    }
    if (!PrologScanner(text).acceptsDoctype(options.externalDoctypeRoot, why)) return nullptr;
    static std::once_flag once;
    // The library's global setup must be finished before threads parse in parallel; call_once
    // makes simultaneous first callers wait for it.
    std::call_once(once, [] { xmlInitParser(); });
    xmlParserCtxtPtr context = xmlNewParserCtxt();
    if (!context) {
        why = "no XML parser could be made";
        return nullptr;
    }
    std::string firstError;
    context->_private = &firstError;
    context->sax->serror = keepFirstError;
    // The encoding given here overrides the one the document declares, so the text must already be
    // UTF-8.
    XmlDocument doc(xmlCtxtReadMemory(context, text.data(), static_cast<int>(text.size()), nullptr, "UTF-8",
                                      kParseOptions));
    // The tree does not belong to the context and outlives it. firstError does too, so it can
    // still be read below.
    xmlFreeParserCtxt(context);
    if (!doc) {
        // An error libxml2 recovers from may be recorded although a tree came back; the string
        // therefore counts only when there is no document.
        why = firstError.empty() ? (text.empty() ? "the document is empty" : "not well-formed XML")
                                 : firstError;
        return nullptr;
    }
    if (!treeDoctypeAllowed(doc.get(), options.externalDoctypeRoot)) {
        why = options.externalDoctypeRoot ? "a DOCTYPE with declarations"
                                          : "a document with a DOCTYPE is refused";
        return nullptr;
    }
    return doc;
}

}  // namespace engine
