-- wrk script: the game's score upload, each request for another player, over 1,000,000 distinct uids.
--
--   wrk -t T -c C -d 10s -s uploads.lua URL -- T [PLAYERS [FIRST]]
--
-- T must repeat wrk's thread count (a thread's script is not told how many threads there are).
-- PLAYERS (default 1000000) is how many distinct uids the run cycles through; FIRST (default 0) shifts
-- the whole range, so that a second run can upload players the first did not. The range is split
-- between wrk's threads and each thread walks its share with a counter of its own, so no two threads
-- upload the same player and a player comes back only after the thread's whole share has been sent.
-- (wrk's script sees its threads but not their connections: a thread's connections take turns on the
-- thread's counter.)
--
-- A uid is what the game sends, 32 lower-case hex digits. The counter is spread over the first 24 by
-- three odd multipliers (each a bijection modulo 2^32), so that consecutive players land far apart in the
-- store's index as the MD5 digests of real players do, and it is kept whole in the last 8, so distinct
-- counters give distinct uids. Scores are random in 0 … 999,999.
--
-- done() prints one line that bench/rank_server/measure_rank_server.sh reads:
--   RESULT requests=N seconds=S p50_us=X p99_us=Y connect=… read=… write=… status=… timeout=…

local next_index = 0

function setup(thread)
    thread:set("index", next_index)
    next_index = next_index + 1
end

local share, base, sent

function init(args)
    local threads = tonumber(args[1])
    if not threads or threads < 1 then
        error("uploads.lua: pass wrk's thread count after --, e.g. -- 4")
    end
    local players = tonumber(args[2]) or 1000000
    local first = tonumber(args[3]) or 0
    share = math.floor(players / threads)
    if share < 1 then error("uploads.lua: fewer players than threads") end
    base = first + index * share
    sent = 0
    math.randomseed(index + 1)
end

local function spread(n, multiplier)
    -- n < 2^32 and the multiplier < 2^32: the product stays below 2^53, exact in a Lua number.
    return (n * multiplier) % 4294967296
end

function request()
    local n = base + sent % share
    sent = sent + 1
    local uid = string.format("%08x%08x%08x%08x", spread(n, 2654435761), spread(n, 2246822519),
                              spread(n, 3266489917), n)
    local path = string.format("/wumble/?uid=%s&topScore=%d&contry=&name=", uid, math.random(0, 999999))
    return wrk.format("GET", path)
end

function done(summary, latency, requests)
    local e = summary.errors
    io.write(string.format(
        "RESULT requests=%d seconds=%.3f p50_us=%d p99_us=%d connect=%d read=%d write=%d status=%d timeout=%d\n",
        summary.requests, summary.duration / 1e6, latency:percentile(50), latency:percentile(99),
        e.connect, e.read, e.write, e.status, e.timeout))
end
