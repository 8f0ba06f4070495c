#include "RedisScripts.h"

namespace {

// Shared by every script, after its SPAN (1 << kRedisTailBits): the order key is best * SPAN + tail
// (RedisRankStore.h). Lua's tostring() keeps only 14 digits, and order keys reach 16, so a key Lua works
// out goes through key(): '%d' prints Lua's number as a 64-bit integer, exact for every key, and is
// several times cheaper than '%.0f' (which prints a double digit by digit in multiple precision).
// Each redis.call() costs Redis two to three microseconds beyond the command itself (its arguments made
// into Redis strings, its reply parsed back into Lua), more than most of the commands here, so the
// scripts make as few as the answer allows, and leave to the server what it can work out from the rows:
// the bests and the ranks below a window's first row.
const char* const kPrelude = R"lua(
local function key(x) return string.format('%d', x) end
local function bestOf(orderKey) return math.floor(tonumber(orderKey) / SPAN) end
-- The rows first..last in board order as ZREVRANGE WITHSCORES answers them, read from one row above the
-- window (when there is one) so that the first row's rank is known: a row whose best differs from the
-- row above leads its tie, so its rank is its position + 1, and only a first row that ties with the row
-- above needs a count. Answers the rows and that rank.
local function window(order, first, last)
  local from = first
  if from > 0 then from = first - 1 end
  local rows = redis.call('ZREVRANGE', order, from, last, 'WITHSCORES')
  local firstRank = first + 1
  if from < first and #rows >= 4 then
    local best = bestOf(rows[4])
    if best == bestOf(rows[2]) then
      firstRank = 1 + redis.call('ZCOUNT', order, key((best + 1) * SPAN), '+inf')
    end
  end
  return rows, firstRank
end
-- The reach times of the window's rows (the row above, if read, included), in parts, as unpack() is
-- bounded by Lua's stack.
local function reachTimes(reached, rows)
  local uids = {}
  for i = 1, #rows, 2 do uids[#uids + 1] = rows[i] end
  local times = {}
  for i = 1, #uids, 1000 do
    local part = redis.call('HMGET', reached, unpack(uids, i, math.min(i + 999, #uids)))
    for j = 1, #part do times[#times + 1] = tonumber(part[j]) or 0 end
  end
  return times
end
)lua";

// Every upload of a call in turn, so the uploads that waited together pay for one request. The count is
// read once and kept up as new players arrive; each window is read from the board its upload left.
//
// The write keeps max(old best, score). ZADD GT only ever moves a key up, and the key a raise is given is
// above the player's old one (a higher best), while an equal or lower score's is not (the same best
// behind the player's own tail, or a lower best): so the one command keeps the best, and an equal score
// never moves the player behind those who tied later. A raise's tail is one below the lowest at that
// best (the server sends the best's first and last keys, so the common upload formats no number); a tail
// run out stays at 0 and is reported.
const char* const kUploadsBody = R"lua(
local all = {}
local players = redis.call('ZCARD', KEYS[1])
for at = 2, 1 + 7 * tonumber(ARGV[1]), 7 do
  local uid, now, lowestKey, highestKey = ARGV[at], tonumber(ARGV[at + 2]), ARGV[at + 5], ARGV[at + 6]
  local orderKey, saturated = highestKey, 0
  local lowest = redis.call('ZRANGEBYSCORE', KEYS[1], lowestKey, highestKey, 'WITHSCORES', 'LIMIT', 0, 1)
  if #lowest > 0 then
    local below, floor = tonumber(lowest[2]) - 1, tonumber(lowestKey)
    if below < floor then below, saturated = floor, 1 end
    orderKey = key(below)
  end
  local improved, reachedAt = 0, now
  if redis.call('ZADD', KEYS[1], 'GT', 'CH', orderKey, uid) == 1 then
    improved = 1
    if redis.call('HSET', KEYS[2], uid, now) == 1 then players = players + 1 end
  else
    reachedAt = tonumber(redis.call('HGET', KEYS[2], uid)) or 0
  end
  local position = redis.call('ZREVRANK', KEYS[1], uid)
  local first = position - tonumber(ARGV[at + 3])
  if first < 0 then first = 0 end
  local rows, firstRank = window(KEYS[1], first, position + tonumber(ARGV[at + 4]))
  all[#all + 1] = {improved, reachedAt, saturated, players, position, first, firstRank, rows}
end
return all
)lua";

// The window is read in the same script as the player's position, so an upload between the two cannot
// slide the player out of it.
const char* const kAroundBody = R"lua(
local position = redis.call('ZREVRANK', KEYS[1], ARGV[1])
if not position then return {0, 1, {}, {}} end
local first = position - tonumber(ARGV[2])
if first < 0 then first = 0 end
local rows, firstRank = window(KEYS[1], first, position + tonumber(ARGV[3]))
return {first, firstRank, rows, reachTimes(KEYS[2], rows)}
)lua";

const char* const kTopBody = R"lua(
local rows, firstRank = window(KEYS[1], 0, tonumber(ARGV[1]) - 1)
return {0, firstRank, rows, reachTimes(KEYS[2], rows)}
)lua";

const char* const kRemoveBody = R"lua(
local removed = redis.call('ZREM', KEYS[1], ARGV[1])
redis.call('HDEL', KEYS[2], ARGV[1])
return removed
)lua";

}  // namespace

std::string redisScriptText(RedisScript script) {
    const char* const bodies[kRedisScriptCount] = {kUploadsBody, kAroundBody, kTopBody, kRemoveBody};
    return "local SPAN = " + std::to_string(1 << kRedisTailBits) + "\n" + kPrelude + bodies[script];
}
