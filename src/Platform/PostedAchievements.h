#pragma once
// Which achievement identifiers the host has already taken, kept in the settings store so that a
// portal learns of each achievement once, not on every re-post.
#include <string>

class PostedAchievements {
public:
    // Newline-separated identifiers.
    static constexpr const char* SKEY_POSTED_ACHIEVEMENTS = "posted_achievements";

    static bool wasPosted(const std::string& identifier);
    // Adds `identifier` and flushes; returns whether the flush reached the file.
    static bool markPosted(const std::string& identifier);
};
