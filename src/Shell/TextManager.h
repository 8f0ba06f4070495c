#pragma once
// The text dictionary: texts that code sets at run time, by text id, in the device's language.
#include <string>

class TextManager {
public:
    // Reads the property-list dictionary at `path` (a name for the file utilities) and keeps it for
    // the life of the process. A missing or malformed file leaves the dictionary empty.
    static void loadLocalizationFile(const char* path);
    // The text for `id`; the id itself when it is empty, no dictionary is loaded, or the dictionary has
    // no non-empty text for it.
    static std::string getText(const std::string& id);
    // Drops the dictionary (tests, relaunch).
    static void unload();
};
