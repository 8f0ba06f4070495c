#pragma once
// The name a player is shown under. The game sends no name, so it is made from the uid: a gem word and
// four hex digits, the same for the same uid on every server. It is kept short because the rank
// dialog's rows cut a long name off, and the digits must stay in view to tell players apart.
#include <string>

class DisplayName {
public:
    static std::string forUid(const std::string& uid);
};
