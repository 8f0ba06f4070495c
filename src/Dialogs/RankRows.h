#pragma once
// The three rows of the rank extract, all taken from one source: the host's rank list, the ranks the
// last score upload cached, the examples shown where there is no board at all, or nothing yet. Rows
// are never pieced together from two sources, so a name always stands beside its own player's rank
// and score; a place a source leaves empty (a short board, an entry that is no player) is a blank row.
#include <cstdint>
#include <string>

namespace engine {
class PlistValue;
}

class RankRows {
public:
    static constexpr int kRows = 3;
    // Ranks above this are shown as "+9999".
    static constexpr int kHighestShownRank = 9999;

    enum class Source { Nothing, Examples, RankList, CachedUpload };

    struct Row {
        std::string rank, name, score;
        bool self = false;
        // A place no player holds: shown blank.
        bool blank = true;
    };

    // The host's list, a root dictionary with the array "RankInfos": its first three entries, row by
    // row. False (`out` untouched, the reason logged) for anything else; a missing or empty file is
    // false without a word, since before the host's first list there is none.
    static bool fromRankListFile(const char* relativeName, RankRows& out);
    static bool fromRankList(const engine::PlistValue& root, RankRows& out);
    // The profile's cache of the last upload's reply: the player first when leading, else in the middle
    // between the players above and below. False (`out` untouched) while no rank is cached.
    static bool fromCachedUpload(RankRows& out);
    // Rows that read as examples, each named `name`, with the given scores; none is the player's.
    static RankRows examples(const std::string& name, const int scores[kRows]);

    // How a cached rank is shown: "%04d", or "+9999" above 9999. (The list's ranks are only padded.)
    static std::string formatRank(int rank);

    Source source = Source::Nothing;
    Row rows[kRows];
};
