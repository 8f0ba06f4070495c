#pragma once
// XML property lists: the value tree (`PlistValue`) and its reader and writer (`PropertyList`).
//
// The reader takes outside input (the host writes the rank list), so it never crashes on a bad
// document: it gives false and logs one line under "PropertyList". It parses with libxml2 from memory,
// without network or entity substitution, and refuses a DOCTYPE with an internal subset; the usual
// external-only `<!DOCTYPE plist PUBLIC …>` line is accepted and never fetched.
#include <string>

#include "engine/resource/PlistValue.h"

namespace engine {

class PropertyList {
public:
    // Parses a whole document. False (logged once, `out` null) on any fault.
    static bool readString(const std::string& xml, PlistValue& out);
    // Reads a file found through FileUtils (a relative name, confined to the search paths).
    static bool readFile(const std::string& relativeName, PlistValue& out);
    // The root dict of a file, or an empty dict when it is missing, malformed or not a dict (logged).
    static PlistValue::Dict readDictionaryFile(const std::string& relativeName);

    // The document text of `value`, with the standard header and DOCTYPE line. False (logged, `out`
    // emptied) when a string is not valid UTF-8 or holds a character XML 1.0 cannot carry, or the
    // tree holds a null value.
    static bool writeString(const PlistValue& value, std::string& out);
    // Writes to a file-system path (not through the search paths): a sibling temporary file is written
    // and renamed over the target, so a failed write leaves the previous file whole.
    static bool writeFile(const PlistValue& value, const std::string& path);
};

}  // namespace engine
