#pragma once
// The Lua scripts the Redis store runs. Each reads or writes both keys of a board (KEYS[1] the sorted
// set of order keys, KEYS[2] the hash of reach times) in one step Redis runs whole. The order key is
// best * 2^22 + tail (RedisRankStore.h says why).
#include <string>

// A window, as the scripts answer it: the rows of a ZREVRANGE WITHSCORES (uid, order key, ...), read from
// one row above the window's first position when that is above 0, and the rank of the window's first row.
// The server works out each row's best from its order key and the ranks of the rest (a row whose best
// differs from the row before it leads its tie).
// The order key is best << kRedisTailBits | tail; the scripts' SPAN is 1 << kRedisTailBits.
constexpr int kRedisTailBits = 22;

enum RedisScript {
    // ARGV: the number of uploads, then uid, score, now, before, after, the lowest and the highest order
    // key of that score for each. Answers one array an upload, in order: improved (1 or 0), reached at,
    // 1 when the tail ran out at that best, the player count, the player's position, the window's first
    // position and its first rank, then the window's rows, from `before` players above to `after` below.
    // Each upload's answer is read from the board its own write left, before the next upload of the call
    // is written.
    kRedisUploads,
    // ARGV: uid, before, after. Answers the window's first position, its first rank, its rows and the
    // reach time of each row read; no rows when the player has no score.
    kRedisAround,
    // ARGV: count (at least 1). The first rows of the board, answered as kRedisAround's.
    kRedisTop,
    // ARGV: uid. Answers 1 when the player had a score.
    kRedisRemove,
    kRedisScriptCount
};

std::string redisScriptText(RedisScript script);
