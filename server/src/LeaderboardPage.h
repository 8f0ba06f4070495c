#pragma once
// The public leaderboard page: the top of the board and, for a player, the rows around them, as one
// HTML document that needs no script and no other request (its stylesheet is inline). Everything on it
// is made by the server (derived names and numbers), and all of it is HTML-escaped anyway, so a later
// real name cannot break out of the markup.
#include <cstdint>
#include <string>
#include <string_view>

#include "RankStore.h"

class LeaderboardPage {
public:
    static constexpr int kTopRows = 100;
    // Rows shown above and below the player in their own section.
    static constexpr int kAround = 5;
    // Forbids every script, plugin, frame and outside resource; the only thing the page loads is its
    // own inline stylesheet.
    static const char* const kContentSecurityPolicy;

    // `uid` empty: the board alone. Otherwise a uid the caller has checked; a player without a score
    // is told so above the board.
    static std::string render(RankStore& store, const std::string& uid);

    static std::string escape(std::string_view text);
    // 1234567 -> "1 234 567" with narrow no-break spaces, so long scores read at a glance and never wrap.
    static std::string groupDigits(std::int64_t number);
};
