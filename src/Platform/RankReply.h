#pragma once
// The rank server's reply to a score upload: fields each ended by "+" or "@" (text after the last
// separator is no field); a reply counts only with exactly 13 fields, of which six are read with the C
// library's atoi.
//
// Fields 2, 5 and 10 carry the names the server's board shows for the front player, the player and the
// later player; they are kept with the ranks so that a row of the rank dialog shows one player whole.
//
// The reply is outside input: any bytes at all give either a reply or false, never a fault.
#include <cstddef>
#include <string>
#include <vector>

struct RankReply {
    static constexpr std::size_t kFieldCount = 13;

    int frontUserRank = 0;      // field 0
    int frontTopScore = 0;      // field 1
    int myselfRank = 0;         // field 4
    int laterUserRank = 0;      // field 8
    int laterTopScore = 0;      // field 9
    int postTime = 0;           // field 12
    std::string frontUserName;  // field 2
    std::string myselfName;     // field 5
    std::string laterUserName;  // field 10

    static std::vector<std::string> splitFields(const char* data, std::size_t size);
    // False, `out` untouched, unless the body holds exactly 13 fields.
    static bool parse(const char* data, std::size_t size, RankReply& out);
};
