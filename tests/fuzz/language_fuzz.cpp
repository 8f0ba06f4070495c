// Feeds arbitrary bytes to the language table ("#id#" texts by language), then asks it for every id
// the input could have declared. A fresh manager each input, as a launch has.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "Shell/VelLanguageMan.h"

namespace {

// Ids the input could have declared: every "#id#…" run of the input up to a quote, and two that the
// shipped table has.
size_t askForIds(const VelLanguageMan& table, const std::string& input) {
    size_t seen = table.findTxtEx("#id#quit_title").size() + table.findTxtEx("").size();
    for (size_t at = input.find("#id#"); at != std::string::npos; at = input.find("#id#", at + 1)) {
        size_t end = input.find_first_of("\"'<>", at);
        const std::string id = input.substr(at, end == std::string::npos ? std::string::npos : end - at);
        const std::string text = table.findTxtEx(id);
        if (!table.isValidStringId(id) && !text.empty()) std::abort();  // a text needs its entry
        seen += text.size();
    }
    return seen;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    VelLanguageMan::destroyInstance();
    VelLanguageMan* table = VelLanguageMan::instance();
    // Entries read before a refusal stay (the launch goes on with them), so both outcomes are asked.
    (void)table->loadFromMemory(input);
    (void)askForIds(*table, input);
    VelLanguageMan::destroyInstance();
    return 0;
}
