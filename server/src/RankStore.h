#pragma once
// The board of best scores, one per player. Every store orders players the same way: best score
// descending, then who reached that score first (a sequence the store hands out), so the SQLite and a
// later in-memory or networked store answer the same ranks for the same uploads.
//
// Implementations are called from several server threads at once and keep themselves consistent
// (SQLite writing uploads in groups on one connection and reading on another, Redis through its
// atomic scripts on a pool of connections).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct RankEntry {
    std::string uid;
    std::int64_t score = 0;
    // 1 + the number of players with a strictly higher best; tied players share it.
    std::int64_t rank = 0;
    std::int64_t reachedAt = 0;  // Unix seconds when this best was first reached
};

struct SubmitResult {
    bool stored = false;    // false: the store failed and nothing changed
    bool improved = false;  // the upload raised (or created) the player's best
    RankEntry self;
};

// What the game's upload reply needs, read right after the write so that it shows the board the write
// made.
struct UploadResult {
    SubmitResult submit;
    // neighbourhood(uid, before, after) after the write; empty when the write failed. Only the player's
    // own row must carry its reach time: the reply shows no one else's, and the Redis store would pay a
    // lookup a row for them (it leaves them 0; SQLite reads them with the rows anyway).
    std::vector<RankEntry> around;
    std::int64_t playerCount = 0;
};

class RankStore {
public:
    virtual ~RankStore() = default;

    // Keeps max(old best, score); a score equal to or below the best leaves the best and its reach time.
    virtual SubmitResult submit(const std::string& uid, std::int64_t score, std::int64_t now) = 0;
    virtual std::optional<RankEntry> find(const std::string& uid) = 0;
    // Up to `before` players ordered just above the player and `after` just below, in board order, the
    // player included; empty when the player has no score.
    virtual std::vector<RankEntry> neighbourhood(const std::string& uid, int before, int after) = 0;
    // The first `count` players in board order.
    virtual std::vector<RankEntry> top(int count) = 0;
    virtual std::int64_t playerCount() = 0;
    // False when the player had no score (or the store failed); `failed` tells the two apart.
    virtual bool remove(const std::string& uid, bool& failed) = 0;

    // submit(), then neighbourhood() and playerCount(). A networked store overrides it to pay one round
    // trip instead of three; a local one gains nothing from doing so.
    virtual UploadResult submitAndLookAround(const std::string& uid, std::int64_t score, std::int64_t now,
                                             int before, int after) {
        UploadResult result;
        result.submit = submit(uid, score, now);
        if (!result.submit.stored) return result;
        result.around = neighbourhood(uid, before, after);
        result.playerCount = playerCount();
        return result;
    }

    // True when the store queues uploads for threads of its own, so that submitAndLookAroundLater()
    // returns at once: a caller that must not sleep (an event loop's thread) may then upload through it.
    virtual bool answersUploadsLater() const { return false; }
    // submitAndLookAround(), answered through `done` (called once): from the store's own thread when
    // answersUploadsLater(), else before this returns.
    virtual void submitAndLookAroundLater(const std::string& uid, std::int64_t score, std::int64_t now,
                                          int before, int after, std::function<void(UploadResult)> done) {
        done(submitAndLookAround(uid, score, now, before, after));
    }
};
