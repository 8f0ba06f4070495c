#pragma once
// The Lua scripts the Redis store runs. Each reads or writes both keys of a board (KEYS[1] the sorted
// set of order keys, KEYS[2] the hash of reach times) in one step Redis runs whole. The order key is
// best * 2^22 + tail (RedisRankStore.h says why).
#include <string>

enum RedisScript {
    // ARGV: the number of uploads, then uid, score, now, before, after for each. Answers one array an
    // upload, in order: improved (1 or 0), best, reached at, rank, 1 when the tail ran out at that best,
    // the player count, then the rows of up to `before` players above and `after` below, the player
    // included, four elements a row (uid, best, rank, reached at; the reach time is 0 but in the
    // player's own row). Each upload's answer is read from the board its own write left, before the next
    // upload of the call is written.
    kRedisUploads,
    // ARGV: uid, before, after. The rows around the player, as above; none when it has no score.
    kRedisAround,
    // ARGV: count (at least 1). The first rows of the board.
    kRedisTop,
    // ARGV: uid. Answers 1 when the player had a score.
    kRedisRemove,
    kRedisScriptCount
};

std::string redisScriptText(RedisScript script);
