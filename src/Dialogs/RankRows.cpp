/*
 * Builds three display-ready rows from a rank list file, from the ranks cached in the profile, or
 * from given example scores. All three paths format their values as text and pass through
 * playerRow, which decides whether a place is blank. The two loading paths fill a local RankRows
 * and assign it to the caller's object only on success, so a caller can try one source after the
 * other on the same object.
 */
#include "Dialogs/RankRows.h"

#include <cinttypes>
#include <cstdio>

#include "Progress/PlayerProfile.h"
#include "engine/base/Log.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/PropertyList.h"

namespace {

const char* const kTag = "RankRows";

std::string formatInt(int value) {
    // The longest 32-bit value, "-2147483648", takes 11 characters plus the terminator, so 16 are
    // enough.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

// Four digits is a minimum width, not a limit: 7 becomes "0007", while 12345 stays "12345".
std::string padded(std::int64_t rank) {
    char text[32];
    std::snprintf(text, sizeof text, "%04" PRId64, rank);
    return text;
}

// Rank 0 is how the rank server (and its list) says that nobody holds a place.
RankRows::Row playerRow(std::int64_t rank, const std::string& rankText, const std::string& name,
                        const std::string& score, bool self) {
    RankRows::Row row;
    // A new Row starts blank, so returning here drops the name and score that came with an unheld
    // place.
    if (rank <= 0) return row;
    row.rank = rankText;
    row.name = name;
    row.score = score;
    row.self = self;
    row.blank = false;
    return row;
}

}  // namespace

// 9999 is still shown as "9999"; 10000 is the first rank to become "+9999".
std::string RankRows::formatRank(int rank) {
    if (rank > kHighestShownRank) return "+" + formatInt(kHighestShownRank);
    return padded(rank);
}

bool RankRows::fromRankListFile(const char* relativeName, RankRows& out) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!files->isFileExist(relativeName)) return false;
    std::string document = files->getStringFromFile(relativeName);
    if (document.empty()) return false;
    engine::PlistValue root;
    if (!engine::PropertyList::readString(document, root)) return false;  // the reader has said why
    if (!fromRankList(root, out)) {
        ENGINE_LOGW(kTag, "%s has no \"RankInfos\" list; the rows are kept", relativeName);
        return false;
    }
    return true;
}

bool RankRows::fromRankList(const engine::PlistValue& root, RankRows& out) {
    const engine::PlistValue* list = root.isDict() ? root.find("RankInfos") : nullptr;
    if (!list || !list->isArray()) return false;
    RankRows rows;
    rows.source = Source::RankList;
    // A shorter list leaves the remaining rows blank, and entries past the third are ignored.
    for (int index = 0; index < kRows && index < static_cast<int>(list->size()); ++index) {
        const engine::PlistValue& entry = list->at(index);
        if (!entry.isDict()) {
            ENGINE_LOGW(kTag, "entry %d of the rank list is not a dictionary; row %d is blank", index,
                        index + 1);
            // Skipping keeps the position: a bad second entry blanks row 2, and the third entry
            // still lands in row 3.
            continue;
        }
        // The list's ranks are shown as they come, only padded: the host's board may be larger.
        const std::int64_t rank = entry["rankNumber"].asInteger();
        rows.rows[index] = playerRow(rank, padded(rank), entry["name"].asString(), entry["score"].asString(),
                                     entry["isSelf"].asString() == "1");
    }
    out = rows;
    return true;
}

bool RankRows::fromCachedUpload(RankRows& out) {
    const int my = PlayerProfile::loadmyselfRank();
    if (my == 0) return false;  // no upload has told us a rank yet
    RankRows rows;
    rows.source = Source::CachedUpload;
    // With rank 1 the player takes index 0 and the front entry moves to index 1; with rank 5 the
    // front entry is at 0 and the player at 1. The later entry is at index 2 either way.
    const int self = my == 1 ? 0 : 1;
    const int front = my == 1 ? 1 : 0;
    auto cached = [](int rank, const std::string& name, int score, bool self) {
        return playerRow(rank, formatRank(rank), name, formatInt(score), self);
    };
    rows.rows[self] = cached(my, PlayerProfile::loadMyselfName(), PlayerProfile::loadHighestScore(), true);
    rows.rows[front] = cached(PlayerProfile::loadFrontRank(), PlayerProfile::loadFrontName(),
                              PlayerProfile::loadFrontscore(), false);
    rows.rows[2] = cached(PlayerProfile::loadLaterRan(), PlayerProfile::loadLaterName(),
                          PlayerProfile::loadLaterscore(), false);
    out = rows;
    return true;
}

RankRows RankRows::examples(const std::string& name, const int scores[kRows]) {
    RankRows rows;
    rows.source = Source::Examples;
    // Ranks follow the row order, "0001" to "0003", whatever the scores are.
    for (int index = 0; index < kRows; ++index)
        rows.rows[index] = playerRow(index + 1, padded(index + 1), name, formatInt(scores[index]), false);
    return rows;
}
