#include "DisplayName.h"

namespace {

const char* const kGems[16] = {"Agate", "Amber", "Beryl", "Coral", "Flint", "Jade", "Jet",   "Lapis",
                               "Mica",  "Onyx",  "Opal",  "Pearl", "Ruby",  "Spar", "Topaz", "Zircon"};

int hexValue(char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : 0;
}

}  // namespace

std::string DisplayName::forUid(const std::string& uid) {
    if (uid.size() < 5) return "Player";
    // The uid is an MD5 digest, so its digits are evenly spread: the word from the first, the last four
    // to tell apart players who share the word.
    return std::string(kGems[hexValue(uid[0])]) + " " + uid.substr(uid.size() - 4);
}
