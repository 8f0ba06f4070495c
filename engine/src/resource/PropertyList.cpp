// Sections: the reader · the writer · files.
#include "engine/resource/PropertyList.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "engine/base/Log.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/XmlReader.h"

namespace engine {
namespace {

const char* const kTag = "PropertyList";
// libxml2 already stops at 256 levels without XML_PARSE_HUGE; this keeps our own recursion bounded
// whatever the library does.
const int kMaxDepth = 512;

// Ends with <plist> open; TreeWriter::write closes it. The DOCTYPE is named plist and has no
// internal declarations, which is the form that readDocument accepts.
const char* const kHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n";

bool isXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// --- the reader -------------------------------------------------------------------------------------

class TreeReader {
public:
    bool readDocument(xmlDocPtr doc, PlistValue& out) {
        // Children of the internal subset are declarations made in the document itself, such as
        // entities. A document without any DOCTYPE passes.
        if (doc->intSubset && (doc->intSubset->children || !nameIs(doc->intSubset->name, "plist"))) {
            return fail("a DOCTYPE with declarations");
        }
        xmlNodePtr root = xmlDocGetRootElement(doc);
        if (!root || !nameIs(root->name, "plist")) return fail("the root element is not <plist>");
        xmlNodePtr value = nullptr;
        // The loop runs on after finding the value, so that a second element or stray text behind
        // it is refused rather than ignored.
        for (xmlNodePtr child = root->children; child; child = child->next) {
            if (isIgnorable(child)) continue;
            if (child->type != XML_ELEMENT_NODE) return fail("text directly inside <plist>");
            if (value) return fail("more than one value inside <plist>");
            value = child;
        }
        if (!value) return fail("an empty <plist>");
        return readValue(value, 0, out);
    }

    const std::string& error() const { return m_error; }

private:
    static bool nameIs(const xmlChar* name, const char* expected) {
        return name && std::strcmp(reinterpret_cast<const char*>(name), expected) == 0;
    }

    // Only plain text nodes qualify. A CDATA section between elements is refused by the callers
    // even when it holds nothing but spaces.
    static bool isBlankText(xmlNodePtr node) {
        if (node->type != XML_TEXT_NODE) return false;
        for (const xmlChar* c = node->content; c && *c; ++c) {
            if (!isXmlSpace(static_cast<char>(*c))) return false;
        }
        return true;
    }

    // Comments, processing instructions and the blank text between elements carry no value.
    static bool isIgnorable(xmlNodePtr node) {
        return node->type == XML_COMMENT_NODE || node->type == XML_PI_NODE || isBlankText(node);
    }

    // Keeps the first reason, so the message names the place where reading stopped. It returns
    // false so that a caller can report and leave in one statement.
    bool fail(const std::string& why) {
        if (m_error.empty()) m_error = why;
        return false;
    }
    bool fail(xmlNodePtr node, const std::string& why) {
        return fail("line " + std::to_string(xmlGetLineNo(node)) + ": " + why);
    }

    // The character data of a leaf element: its text and CDATA children, nothing else.
    bool textOf(xmlNodePtr element, std::string& text) {
        // Text may arrive as several nodes: "a<!-- x -->b" gives "ab". Nested elements and
        // unresolved entity references are among the nodes refused below.
        text.clear();
        for (xmlNodePtr child = element->children; child; child = child->next) {
            if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
                if (child->content) text += reinterpret_cast<const char*>(child->content);
            } else if (child->type != XML_COMMENT_NODE && child->type != XML_PI_NODE) {
                return fail(element, std::string("unexpected content inside <") +
                                         reinterpret_cast<const char*>(element->name) + ">");
            }
        }
        return true;
    }

    static std::string trimmed(const std::string& text) {
        size_t first = 0;
        size_t last = text.size();
        while (first < last && isXmlSpace(text[first])) ++first;
        while (last > first && isXmlSpace(text[last - 1])) --last;
        return text.substr(first, last - first);
    }

    // The whole trimmed text must be the number: " 42 " and "+7" pass, while "", "12px" and a
    // value beyond 64 bits are refused. This is stricter than PlistValue::asInteger, which takes a
    // leading number and clamps it.
    static bool parseInteger(const std::string& text, int64_t& value) {
        std::string digits = trimmed(text);
        const char* first = digits.data();
        const char* last = first + digits.size();
        if (!skipPlusSign(first, last)) return false;
        auto result = std::from_chars(first, last, value);
        return result.ec == std::errc() && result.ptr == last;
    }

    // from_chars takes a '-' but no '+'; "+5" is fine, "+-5" and "++5" are not.
    static bool skipPlusSign(const char*& first, const char* last) {
        if (first == last || *first != '+') return true;
        ++first;
        // Checks the character behind the '+', because from_chars would itself accept the '-' in
        // "+-5".
        return first != last && *first != '+' && *first != '-';
    }

    static bool parseReal(const std::string& text, double& value) {
        std::string digits = trimmed(text);
        // Folding the case first lets "NaN" and "Infinity" match the spellings below, which
        // include the ones that TreeWriter::appendReal produces. An exponent written as 'E' is
        // unaffected in value.
        for (char& c : digits) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (digits == "nan") {
            value = std::nan("");
            return true;
        }
        if (digits == "inf" || digits == "+inf" || digits == "infinity" || digits == "+infinity") {
            value = HUGE_VAL;
            return true;
        }
        if (digits == "-inf" || digits == "-infinity") {
            value = -HUGE_VAL;
            return true;
        }
        const char* first = digits.data();
        const char* last = first + digits.size();
        if (!skipPlusSign(first, last)) return false;
        auto result = std::from_chars(first, last, value);
        // As with integers, trailing characters make it fail, and so does a number outside the
        // range of double.
        return result.ec == std::errc() && result.ptr == last;
    }

    // Picks a reader by element name; readDict and readArray call back here with depth + 1 for
    // their members. The root value has depth 0, so depth 512 is still read and 513 is refused.
    // `out` is assigned only once the element has been read in full.
    bool readValue(xmlNodePtr node, int depth, PlistValue& out) {
        if (depth > kMaxDepth) return fail(node, "nested too deeply");
        const xmlChar* name = node->name;
        std::string text;
        if (nameIs(name, "dict")) return readDict(node, depth, out);
        if (nameIs(name, "array")) return readArray(node, depth, out);
        if (nameIs(name, "string")) {
            if (!textOf(node, text)) return false;
            out = PlistValue(std::move(text));
            return true;
        }
        if (nameIs(name, "integer")) {
            int64_t number = 0;
            if (!textOf(node, text)) return false;
            if (!parseInteger(text, number))
                return fail(node, "not a 64-bit integer: \"" + text.substr(0, 40) + "\"");
            out = PlistValue(number);
            return true;
        }
        if (nameIs(name, "real")) {
            double number = 0;
            if (!textOf(node, text)) return false;
            if (!parseReal(text, number))
                return fail(node, "not a real number: \"" + text.substr(0, 40) + "\"");
            out = PlistValue(number);
            return true;
        }
        if (nameIs(name, "true") || nameIs(name, "false")) {
            if (!textOf(node, text)) return false;
            // <true/> and <true> </true> both pass; the value comes from the element's name alone.
            if (!trimmed(text).empty()) return fail(node, "text inside a boolean");
            out = PlistValue(nameIs(name, "true"));
            return true;
        }
        return fail(node, std::string("unsupported element <") + reinterpret_cast<const char*>(name) + ">");
    }

    // Takes the children in pairs, a <key> and the next element that is not ignorable. The dict is
    // built locally and moved into `out` at the end, so a failure half-way leaves `out` untouched.
    bool readDict(xmlNodePtr node, int depth, PlistValue& out) {
        PlistValue::Dict dict;
        for (xmlNodePtr child = node->children; child; child = child->next) {
            if (isIgnorable(child)) continue;
            if (child->type != XML_ELEMENT_NODE || !nameIs(child->name, "key")) {
                return fail(child, "a dict member without its <key>");
            }
            std::string key;
            if (!textOf(child, key)) return false;
            xmlNodePtr value = child->next;
            while (value && isIgnorable(value)) value = value->next;
            // A second <key> here means that the first one has no value; without this test it
            // would be reported as an unsupported element.
            if (!value || value->type != XML_ELEMENT_NODE || nameIs(value->name, "key")) {
                return fail(child, "the key \"" + key.substr(0, 40) + "\" has no value");
            }
            // A repeated key keeps its last value, as other plist readers do.
            if (!readValue(value, depth + 1, dict[key])) return false;
            // Jumps to the value just read, and the loop's own step then goes to whatever follows
            // it. For key a, integer, key b, the next round starts at key b.
            child = value;
        }
        out = PlistValue(std::move(dict));
        return true;
    }

    bool readArray(xmlNodePtr node, int depth, PlistValue& out) {
        PlistValue::Array array;
        for (xmlNodePtr child = node->children; child; child = child->next) {
            if (isIgnorable(child)) continue;
            if (child->type != XML_ELEMENT_NODE) return fail(child, "text inside an <array>");
            // The element is added first and filled in place. The reference from back() stays
            // valid during the call, because nested arrays grow vectors of their own.
            array.emplace_back();
            if (!readValue(child, depth + 1, array.back())) return false;
        }
        out = PlistValue(std::move(array));
        return true;
    }

    std::string m_error;
};

// --- the writer -------------------------------------------------------------------------------------

// XML 1.0's Char production: what a document may carry at all, even as a character reference.
bool isXmlChar(uint32_t code) {
    // Below 0x20 only tab, line feed and carriage return pass. The gaps between the ranges leave
    // out the surrogates, 0xFFFE and 0xFFFF.
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
           (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

// Decodes one UTF-8 sequence at `at`, refusing overlong forms and surrogates. 0 bytes when invalid.
size_t decodeUtf8(const std::string& text, size_t at, uint32_t& code) {
    // `at` must lie inside the text. For the bytes C3 A9, the lead gives length 2 and code 3, and
    // the second byte makes it (3 << 6) | 0x29 = 0xE9.
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(at);
    size_t length;
    // The smallest code that needs this many bytes. C0 80 decodes to 0, below the minimum of 0x80,
    // and is refused as overlong.
    uint32_t minimum;
    if (lead < 0x80) {
        code = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, code = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, code = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, code = lead & 0x07, minimum = 0x10000;
    } else {
        // Continuation bytes, 0x80 to 0xBF, and bytes from 0xF8 up cannot start a sequence.
        return 0;
    }
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (at + length > text.size()) return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

// Writes a value tree by recursion, appending to one string. When a step fails, the string keeps
// what was written up to then, so the caller has to discard it, as writeString does.
class TreeWriter {
public:
    bool write(const PlistValue& value, std::string& out) {
        out = kHeader;
        if (!writeValue(value, 0, out)) return false;
        out += "</plist>\n";
        return true;
    }

    const std::string& error() const { return m_error; }

private:
    bool fail(const std::string& why) {
        if (m_error.empty()) m_error = why;
        return false;
    }

    // Text content. A carriage return goes out as a reference: a parser would fold a literal one into
    // a line feed. '>' is escaped too, so that "]]>" never appears in text.
    bool appendEscaped(const std::string& text, std::string& out) {
        for (size_t at = 0; at < text.size();) {
            // Going by whole characters checks the encoding and the XML range on the way. Ordinary
            // characters are copied as their original bytes, not encoded again from `code`.
            uint32_t code = 0;
            size_t length = decodeUtf8(text, at, code);
            if (length == 0) return fail("a string that is not UTF-8");
            if (!isXmlChar(code)) return fail("a string with a control character XML cannot carry");
            switch (code) {
                case '&': out += "&amp;"; break;
                case '<': out += "&lt;"; break;
                case '>': out += "&gt;"; break;
                case '\r': out += "&#13;"; break;
                default: out.append(text, at, length);
            }
            at += length;
        }
        return true;
    }

    static void appendReal(double value, std::string& out) {
        // NaN and the infinities are spelled out here in forms that TreeReader::parseReal
        // recognizes.
        if (std::isnan(value)) {
            out += "nan";
        } else if (std::isinf(value)) {
            out += value > 0 ? "+infinity" : "-infinity";
        } else {
            char buffer[64];
            // The shortest text that gives the same double back: 0.1 is written as "0.1", not with
            // a tail of digits.
            auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
            out.append(buffer, result.ptr);
        }
    }

    bool writeValue(const PlistValue& value, int depth, std::string& out) {
        // The same limit as in readValue, so nesting that can be written also passes the reader's
        // own depth check.
        if (depth > kMaxDepth) return fail("a tree nested too deeply");
        std::string indent(static_cast<size_t>(depth), '\t');
        out += indent;
        switch (value.getType()) {
            // Property lists have no element for null. One null anywhere makes the whole write
            // fail instead of silently losing a key or shifting an array's elements.
            case PlistValue::Type::Null: return fail("a null value");
            case PlistValue::Type::String:
                out += "<string>";
                if (!appendEscaped(value.asString(), out)) return false;
                out += "</string>\n";
                return true;
            case PlistValue::Type::Integer:
                out += "<integer>" + std::to_string(value.asInteger()) + "</integer>\n";
                return true;
            case PlistValue::Type::Real:
                out += "<real>";
                appendReal(value.asReal(), out);
                out += "</real>\n";
                return true;
            case PlistValue::Type::Bool: out += value.asBool() ? "<true/>\n" : "<false/>\n"; return true;
            case PlistValue::Type::Array:
                // An empty container takes the short form, which the reader turns back into an
                // empty array because it finds no children.
                if (value.size() == 0) {
                    out += "<array/>\n";
                    return true;
                }
                out += "<array>\n";
                for (const PlistValue& element : value.asArray()) {
                    if (!writeValue(element, depth + 1, out)) return false;
                }
                out += indent + "</array>\n";
                return true;
            case PlistValue::Type::Dict:
                if (value.size() == 0) {
                    out += "<dict/>\n";
                    return true;
                }
                out += "<dict>\n";
                for (const auto& [key, member] : value.asDict()) {
                    // The extra tab puts the key level with its value, which writeValue indents by
                    // depth + 1 itself. The key is escaped and checked just as string values are.
                    out += indent + "\t<key>";
                    if (!appendEscaped(key, out)) return false;
                    out += "</key>\n";
                    if (!writeValue(member, depth + 1, out)) return false;
                }
                out += indent + "</dict>\n";
                return true;
        }
        // Reached only by a type that has no case above, since each case returns.
        return fail("an unknown value type");
    }

    std::string m_error;
};

// The whole read of one document; `why` says what refused it.
bool parseDocument(const std::string& xml, PlistValue& out, std::string& why) {
    if (xml.empty()) {
        why = "the document is empty";
        return false;
    }
    // Property lists carry Apple's DOCTYPE, naming a DTD that is never loaded.
    XmlReadOptions options;
    options.externalDoctypeRoot = "plist";
    XmlDocument doc = readXml(xml, why, options);
    // `why` was passed to readXml, so the reason for a failed parse comes from there; a refusal by
    // the reader is copied below.
    if (!doc) return false;
    TreeReader reader;
    // The reader copies the text out of the tree, so `out` does not depend on `doc`, which goes
    // away on return.
    bool ok = reader.readDocument(doc.get(), out);
    if (!ok) why = reader.error();
    return ok;
}

}  // namespace

// `out` is null after any failure: it is reset first and receives the new value only once the
// whole document has been accepted.
bool PropertyList::readString(const std::string& xml, PlistValue& out) {
    out = PlistValue();
    std::string why;
    PlistValue value;
    if (!parseDocument(xml, value, why)) {
        ENGINE_LOGE(kTag, "refused property list: %s", why.c_str());
        return false;
    }
    out = std::move(value);
    return true;
}

bool PropertyList::readFile(const std::string& relativeName, PlistValue& out) {
    out = PlistValue();
    std::string xml;
    // The name goes through FileUtils, so it must be relative and is looked up under the host
    // folder and the search paths.
    if (!FileUtils::getInstance()->getFileData(relativeName, xml)) {
        ENGINE_LOGE(kTag, "cannot read property list %s", relativeName.c_str());
        return false;
    }
    std::string why;
    PlistValue value;
    if (!parseDocument(xml, value, why)) {
        ENGINE_LOGE(kTag, "refused property list %s: %s", relativeName.c_str(), why.c_str());
        return false;
    }
    out = std::move(value);
    return true;
}

// An unreadable file, a refused document and a root that is not a dict all give an empty dict, the
// same as a file holding <dict/>. A caller that must tell them apart needs readFile.
PlistValue::Dict PropertyList::readDictionaryFile(const std::string& relativeName) {
    PlistValue value;
    if (!readFile(relativeName, value)) return {};
    if (!value.isDict()) {
        ENGINE_LOGE(kTag, "property list %s is not a dict", relativeName.c_str());
        return {};
    }
    return value.asDict();
}

bool PropertyList::writeString(const PlistValue& value, std::string& out) {
    TreeWriter writer;
    if (!writer.write(value, out)) {
        // Drops the partial document that the writer leaves behind on failure.
        out.clear();
        ENGINE_LOGE(kTag, "cannot write property list: it holds %s", writer.error().c_str());
        return false;
    }
    return true;
}

// Writes a neighbouring temporary file and renames it over the target, so a failed write leaves
// the previous file in place. Unlike readFile, it uses `path` as given, without the search paths.
bool PropertyList::writeFile(const PlistValue& value, const std::string& path) {
    std::string text;
    if (!writeString(value, text)) return false;

    // A folder that could not be created needs no report of its own, because the fopen below then
    // fails and is logged.
    std::error_code ignored;
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ignored);

    // Placed in the target's own folder because rename does not work across file systems.
    std::string temporary = path + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        ENGINE_LOGE(kTag, "cannot write %s: %s", temporary.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // The call stands before `&& ok` so that it runs even after an earlier failure; in the next
    // line the same order makes sure the file is closed. Buffered data may fail to reach the disk
    // only at these steps, so their results count too.
    ok = std::fflush(file) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    // The rename is tried only when everything was written and the file is closed. On any failure
    // the temporary file is removed.
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
        ENGINE_LOGE(kTag, "cannot write %s: %s", path.c_str(), std::strerror(errno));
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
