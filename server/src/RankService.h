#pragma once
// What every endpoint answers, apart from the HTTP transport: the transport hands in the method, the
// target, the peer's address and the Authorization header, and writes back the status and body. Bodies
// carry only what the server made (numbers, derived names, fixed texts), never the request's own bytes.
#include <cstdint>
#include <functional>
#include <string>

#include "RankQuery.h"
#include "RankStore.h"
#include "RateLimiter.h"

struct ServiceRequest {
    std::string method;  // "GET", "POST", ...
    std::string target;  // path and query, as on the request line
    std::string peer;    // the client's address, for the per-address limit
    std::string authorization;
};

struct ServiceResponse {
    int status = 200;
    std::string contentType = "text/plain; charset=utf-8";
    std::string body;
    std::string allow;  // for 405: the one method the path takes
    // For HTML answers; empty: no such header.
    std::string contentSecurityPolicy;
};

struct ServiceLimits {
    std::int64_t maxScore = 0;
    std::int64_t uploadsPerUidPerMinute = 0;
    std::int64_t requestsPerAddressPerMinute = 0;
};

class RankService {
public:
    using Clock = RateLimiter::Clock;

    // `adminToken` empty: moderation is switched off and every admin request gets 401.
    RankService(RankStore& store, ServiceLimits limits, std::string adminToken);

    // Called once with the answer.
    using Respond = std::function<void(ServiceResponse)>;

    // Answers through `respond` before returning, but for an upload on a store that answers uploads
    // later (RankStore::answersUploadsLater), which is answered from the store's thread once written.
    void handle(const ServiceRequest& request, std::int64_t unixNow, Clock::time_point now,
                const Respond& respond);
    // The same, waiting for the answer.
    ServiceResponse handle(const ServiceRequest& request, std::int64_t unixNow, Clock::time_point now);
    // False when handle() only queues work for the store's own threads (or touches no store) for this
    // target: it may then run on a thread that must not sleep.
    bool waitsForStore(const std::string& target) const;

    // The 13 fields of the upload reply (docs/rank-protocol.md), each ended by "+".
    // `upload.around` is the player's neighbourhood of two above and two below.
    std::string uploadReply(const UploadResult& upload, std::int64_t unixNow);
    // The property list the rank dialog reads: the player above, the player, the player below.
    std::string rankList(const std::string& uid);

    // Constant in the length of `expected`, whatever `given` holds.
    static bool tokensEqual(const std::string& given, const std::string& expected);

private:
    static bool isUploadPath(const std::string& path);
    void upload(const RankQuery& query, const char* scoreName, bool gameReply, std::int64_t unixNow,
                Clock::time_point now, const Respond& respond);
    ServiceResponse uploadAnswer(const UploadResult& result, bool gameReply, std::int64_t unixNow);
    ServiceResponse listRanks(const RankQuery& query, Clock::time_point now);
    ServiceResponse removePlayer(const ServiceRequest& request, const RankQuery& query);
    ServiceResponse leaderboard(const RankQuery& query);

    RankStore& m_store;
    const ServiceLimits m_limits;
    const std::string m_adminToken;
    RateLimiter m_perUid;
    RateLimiter m_perAddress;
};
