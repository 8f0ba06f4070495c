#include "RedisScripts.h"

namespace {

// Shared by every script. SPAN is 2^22: the order key is best * SPAN + tail (RedisRankStore.h). Lua's
// tostring() keeps only 14 digits, and order keys reach 16, so every key sent to Redis goes through key():
// '%d' prints Lua's number as a 64-bit integer, exact for every key, and is several times cheaper than
// '%.0f' (which prints a double digit by digit in multiple precision).
// Each redis.call() costs Redis two to three microseconds beyond the command itself (its arguments made
// into Redis strings, its reply parsed back into Lua), more than most of the commands here, so the
// scripts make as few as the answer allows.
const char* const kPrelude = R"lua(
local SPAN = 4194304
local function key(x) return string.format('%d', x) end
local function bestOf(orderKey) return math.floor(tonumber(orderKey) / SPAN) end
local function higherThan(order, best) return redis.call('ZCOUNT', order, key((best + 1) * SPAN), '+inf') end
-- Players first..last in board order, as uid, best, rank, reached at (0 when `reached` is nil: an HMGET
-- of the rows costs about a fifth of an upload, and the upload's reply shows no one else's). A row whose
-- best differs from the row before it leads its tie, so its rank is its position + 1; the read starts one
-- row above the window to know that of the first row too, and only a first row that ties with the row
-- above needs a count.
local function window(order, reached, first, last)
  local from = first
  if from > 0 then from = first - 1 end
  local rows = redis.call('ZREVRANGE', order, from, last, 'WITHSCORES')
  local start = 1 + 2 * (first - from)
  if start > #rows then return {} end
  local uids = {}
  for i = start, #rows, 2 do uids[#uids + 1] = rows[i] end
  -- In parts, as unpack() is bounded by Lua's stack.
  local times = {}
  for i = 1, reached and #uids or 0, 1000 do
    local part = redis.call('HMGET', reached, unpack(uids, i, math.min(i + 999, #uids)))
    for j = 1, #part do times[#times + 1] = part[j] end
  end
  local out = {}
  local previous, rank = nil, 0
  if start > 1 then previous = bestOf(rows[2]) end
  for i = start, #rows, 2 do
    local row = (i - start) / 2
    local best = bestOf(rows[i + 1])
    if best ~= previous then
      rank = first + row + 1
    elseif i == start then
      rank = 1 + higherThan(order, best)
    end
    previous = best
    out[#out + 1] = rows[i]
    out[#out + 1] = best
    out[#out + 1] = rank
    out[#out + 1] = tonumber(times[row + 1]) or 0
  end
  return out
end
-- The write of an upload: keeps max(old best, score). ZADD GT only ever moves a key up, and the key a raise
-- is given is above the player's old one (a higher best), while an equal or lower score's is not (the
-- same best behind the player's own tail, or a lower best): so the one command keeps the best, and an
-- equal score never moves the player behind those who tied later. The tail is looked up for every upload
-- and used only by a raise. Answers improved (1 or 0), whether the player had no score before, and 1 when
-- the tail ran out at that best.
local function write(order, reached, uid, score, now)
  local base = score * SPAN
  local tail, saturated = SPAN - 1, 0
  local lowest = redis.call('ZRANGEBYSCORE', order, key(base), key(base + SPAN - 1), 'WITHSCORES', 'LIMIT', 0, 1)
  if #lowest > 0 then
    tail = tonumber(lowest[2]) - base - 1
    if tail < 0 then tail, saturated = 0, 1 end
  end
  if redis.call('ZADD', order, 'GT', 'CH', key(base + tail), uid) == 0 then return 0, false, 0 end
  return 1, redis.call('HSET', reached, uid, now) == 1, saturated
end
)lua";

// Every upload of a call in turn, so the uploads that waited together pay for one request. The count is
// read once and kept up as new players arrive; each window is read from the board its upload left.
const char* const kUploadsBody = R"lua(
local all = {}
local players = redis.call('ZCARD', KEYS[1])
for at = 2, 1 + 5 * tonumber(ARGV[1]), 5 do
  local uid, now = ARGV[at], ARGV[at + 2]
  local improved, new, saturated = write(KEYS[1], KEYS[2], uid, tonumber(ARGV[at + 1]), now)
  if new then players = players + 1 end
  local position = redis.call('ZREVRANK', KEYS[1], uid)
  local first = position - tonumber(ARGV[at + 3])
  if first < 0 then first = 0 end
  local rows = window(KEYS[1], nil, first, position + tonumber(ARGV[at + 4]))
  local self = 4 * (position - first)
  local reachedAt = tonumber(now)
  if improved == 0 then reachedAt = tonumber(redis.call('HGET', KEYS[2], uid)) or 0 end
  rows[self + 4] = reachedAt
  local out = {improved, rows[self + 2], reachedAt, rows[self + 3], saturated, players}
  for i = 1, #rows do out[#out + 1] = rows[i] end
  all[#all + 1] = out
end
return all
)lua";

// The window is read in the same script as the player's position, so an upload between the two cannot
// slide the player out of it.
const char* const kAroundBody = R"lua(
local position = redis.call('ZREVRANK', KEYS[1], ARGV[1])
if not position then return {} end
local first = position - tonumber(ARGV[2])
if first < 0 then first = 0 end
return window(KEYS[1], KEYS[2], first, position + tonumber(ARGV[3]))
)lua";

const char* const kTopBody = R"lua(
return window(KEYS[1], KEYS[2], 0, tonumber(ARGV[1]) - 1)
)lua";

const char* const kRemoveBody = R"lua(
local removed = redis.call('ZREM', KEYS[1], ARGV[1])
redis.call('HDEL', KEYS[2], ARGV[1])
return removed
)lua";

}  // namespace

std::string redisScriptText(RedisScript script) {
    const char* const bodies[kRedisScriptCount] = {kUploadsBody, kAroundBody, kTopBody, kRemoveBody};
    return std::string(kPrelude) + bodies[script];
}
