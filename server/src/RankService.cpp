#include "RankService.h"

#include <future>
#include <utility>
#include <vector>

#include "DisplayName.h"
#include "LeaderboardPage.h"
#include "Log.h"

namespace {

const char* const kTag = "RankService";

// The game's upload reply shows up to two players either side of the player.
constexpr int kReplyNeighbours = 2;

ServiceResponse plain(int status, std::string text) {
    ServiceResponse response;
    response.status = status;
    response.body = std::move(text) + "\n";
    return response;
}

ServiceResponse tooMany() {
    return plain(429, "too many requests; try again in a minute");
}

// Names are made here from hex digits, but the list is XML: escape anyway (the page's escaping serves
// XML as well), so a later real name (set by a host) cannot break the file the dialog reads.
void appendEntry(std::string& out, const std::string& rank, const std::string& name, const std::string& score,
                 bool self) {
    out += "    <dict>\n";
    out += "      <key>avatarURL</key><string></string>\n";
    out += "      <key>name</key><string>" + LeaderboardPage::escape(name) + "</string>\n";
    out += "      <key>score</key><string>" + LeaderboardPage::escape(score) + "</string>\n";
    out += "      <key>rankNumber</key><string>" + LeaderboardPage::escape(rank) + "</string>\n";
    out += std::string("      <key>isSelf</key><string>") + (self ? "1" : "0") + "</string>\n";
    out += "    </dict>\n";
}

}  // namespace

RankService::RankService(RankStore& store, ServiceLimits limits, std::string adminToken)
    : m_store(store),
      m_limits(limits),
      m_adminToken(std::move(adminToken)),
      m_perUid(limits.uploadsPerUidPerMinute),
      m_perAddress(limits.requestsPerAddressPerMinute) {}

bool RankService::tokensEqual(const std::string& given, const std::string& expected) {
    // Every byte of the expected token is compared whatever the given one holds, so the time taken says
    // nothing about how much of it was right.
    unsigned char difference = given.size() == expected.size() ? 0 : 1;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const unsigned char g = i < given.size() ? static_cast<unsigned char>(given[i]) : 0;
        difference |= static_cast<unsigned char>(g ^ static_cast<unsigned char>(expected[i]));
    }
    return difference == 0 && !expected.empty();
}

bool RankService::isUploadPath(const std::string& path) {
    return path == "/wumble/" || path == "/wumble" || path == "/portal/score";
}

bool RankService::waitsForStore(const std::string& target) const {
    const std::string path = target.substr(0, target.find('?'));
    if (path == "/healthz") return false;
    return !isUploadPath(path) || !m_store.answersUploadsLater();
}

ServiceResponse RankService::handle(const ServiceRequest& request, std::int64_t unixNow,
                                    Clock::time_point now) {
    // A store that answers later does so from its own thread: wait for it here.
    std::promise<ServiceResponse> answer;
    std::future<ServiceResponse> answered = answer.get_future();
    handle(request, unixNow, now,
           [&answer](ServiceResponse response) { answer.set_value(std::move(response)); });
    return answered.get();
}

void RankService::handle(const ServiceRequest& request, std::int64_t unixNow, Clock::time_point now,
                         const Respond& respond) {
    const std::size_t mark = request.target.find('?');
    const std::string path = request.target.substr(0, mark);
    const std::string queryText = mark == std::string::npos ? std::string() : request.target.substr(mark + 1);

    struct Route {
        const char* path;
        const char* method;
    };
    static const Route kRoutes[] = {
        {"/healthz", "GET"},         {"/wumble/", "GET"},       {"/wumble", "GET"}, {"/portal/score", "GET"},
        {"/portal/ranklist", "GET"}, {"/admin/remove", "POST"}, {"/", "GET"},
    };
    const Route* route = nullptr;
    for (const Route& candidate : kRoutes)
        if (path == candidate.path) route = &candidate;
    if (!route) return respond(plain(404, "no such path"));
    if (request.method != route->method) {
        ServiceResponse response = plain(405, std::string("this path takes ") + route->method + " only");
        response.allow = route->method;
        return respond(response);
    }
    if (path == "/healthz") return respond(plain(200, "ok"));
    if (!m_perAddress.allow(request.peer, now)) return respond(tooMany());

    RankQuery query;
    if (!RankQuery::parse(queryText, query))
        return respond(plain(400, "the query names a parameter twice or badly"));
    if (path == "/") return respond(leaderboard(query));
    if (path == "/admin/remove") return respond(removePlayer(request, query));
    if (path == "/portal/ranklist") return respond(listRanks(query, now));
    if (path == "/portal/score") return upload(query, "score", false, unixNow, now, respond);
    upload(query, "topScore", true, unixNow, now, respond);
}

void RankService::upload(const RankQuery& query, const char* scoreName, bool gameReply, std::int64_t unixNow,
                         Clock::time_point now, const Respond& respond) {
    const std::optional<std::string> uid = query.get("uid");
    if (!uid || !RankQuery::isValidUid(*uid))
        return respond(plain(400, "uid must be 32 lower-case hexadecimal digits"));
    std::int64_t score = 0;
    const RankQuery::ScoreError error = RankQuery::parseScore(query.get(scoreName), m_limits.maxScore, score);
    if (error != RankQuery::ScoreError::None) return respond(plain(400, RankQuery::describe(error)));
    if (!m_perUid.allow(*uid, now)) return respond(tooMany());
    if (m_store.answersUploadsLater()) {
        // The host's answer shows only the rank.
        const int around = gameReply ? kReplyNeighbours : 0;
        m_store.submitAndLookAroundLater(*uid, score, unixNow, around, around,
                                         [this, gameReply, unixNow, respond](UploadResult result) {
                                             respond(uploadAnswer(result, gameReply, unixNow));
                                         });
        return;
    }
    UploadResult result;
    if (gameReply)
        result = m_store.submitAndLookAround(*uid, score, unixNow, kReplyNeighbours, kReplyNeighbours);
    else
        result.submit = m_store.submit(*uid, score, unixNow);
    respond(uploadAnswer(result, gameReply, unixNow));
}

ServiceResponse RankService::uploadAnswer(const UploadResult& result, bool gameReply, std::int64_t unixNow) {
    if (!result.submit.stored) return plain(503, "the score could not be stored; try again later");
    if (!gameReply) return plain(200, "rank " + std::to_string(result.submit.self.rank));
    // Nothing after the last separator: the game would ignore it, but other readers need not guess.
    ServiceResponse response;
    response.body = uploadReply(result, unixNow);
    return response;
}

std::string RankService::uploadReply(const UploadResult& upload, std::int64_t unixNow) {
    const RankEntry& self = upload.submit.self;
    const std::vector<RankEntry>& around = upload.around;
    std::size_t at = 0;
    while (at < around.size() && around[at].uid != self.uid) ++at;
    std::vector<RankEntry> above(around.begin(), around.begin() + static_cast<std::ptrdiff_t>(at));
    std::vector<RankEntry> below;
    if (at < around.size()) below.assign(around.begin() + static_cast<std::ptrdiff_t>(at) + 1, around.end());

    // The dialog shows a leader's own row first and fills the next two rows from the "front" and
    // "later" fields; anyone else sits in the middle row between them. A leader's two fields therefore
    // hold the next two players, so the rows read 1, 2, 3 down the dialog.
    const RankEntry empty;
    const RankEntry* front = &empty;
    const RankEntry* later = &empty;
    if (self.rank == 1) {
        std::vector<const RankEntry*> others;
        for (const RankEntry& entry : above) others.push_back(&entry);
        for (const RankEntry& entry : below) others.push_back(&entry);
        if (!others.empty()) front = others[0];
        if (others.size() > 1) later = others[1];
    } else {
        if (!above.empty()) front = &above.back();
        if (!below.empty()) later = &below.front();
    }
    auto nameOf = [](const RankEntry& entry) {
        return entry.uid.empty() ? std::string() : DisplayName::forUid(entry.uid);
    };
    const std::string fields[13] = {
        std::to_string(front->rank),
        std::to_string(front->score),
        nameOf(*front),
        std::to_string(self.score),
        std::to_string(self.rank),
        DisplayName::forUid(self.uid),
        std::to_string(upload.playerCount),
        upload.submit.improved ? "1" : "0",
        std::to_string(later->rank),
        std::to_string(later->score),
        nameOf(*later),
        std::to_string(self.reachedAt),
        std::to_string(unixNow),
    };
    std::string reply;
    for (const std::string& field : fields) reply += field + "+";
    return reply;
}

ServiceResponse RankService::listRanks(const RankQuery& query, Clock::time_point now) {
    const std::optional<std::string> uid = query.get("uid");
    if (!uid || !RankQuery::isValidUid(*uid))
        return plain(400, "uid must be 32 lower-case hexadecimal digits");
    if (!m_perUid.allow(*uid, now)) return tooMany();
    ServiceResponse response;
    response.contentType = "application/x-plist; charset=utf-8";
    response.body = rankList(*uid);
    return response;
}

std::string RankService::rankList(const std::string& uid) {
    std::vector<RankEntry> around = m_store.neighbourhood(uid, 2, 2);
    std::vector<RankEntry> rows;
    if (around.empty()) {
        // A player with no score yet sees the top of the board.
        rows = m_store.top(3);
    } else {
        std::size_t at = 0;
        while (at < around.size() && around[at].uid != uid) ++at;
        // Three in a row with the player in the middle where the board allows, else at the edge.
        std::size_t first = at == 0 ? 0 : at - 1;
        if (first + 3 > around.size()) first = around.size() >= 3 ? around.size() - 3 : 0;
        for (std::size_t i = first; i < around.size() && rows.size() < 3; ++i) rows.push_back(around[i]);
    }
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n  <key>RankInfos</key>\n  <array>\n";
    for (const RankEntry& row : rows)
        appendEntry(out, std::to_string(row.rank), DisplayName::forUid(row.uid), std::to_string(row.score),
                    row.uid == uid);
    // The dialog keeps a row the list does not fill; a short board fills it with "nobody".
    for (std::size_t i = rows.size(); i < 3; ++i) appendEntry(out, "0", "-", "-", false);
    out += "  </array>\n</dict>\n</plist>\n";
    return out;
}

ServiceResponse RankService::leaderboard(const RankQuery& query) {
    // An empty uid is what a link or form without one sends: the board alone, as without the parameter.
    const std::optional<std::string> uid = query.get("uid");
    if (uid && !uid->empty() && !RankQuery::isValidUid(*uid))
        return plain(400, "uid must be 32 lower-case hexadecimal digits");
    ServiceResponse response;
    response.contentType = "text/html; charset=utf-8";
    response.contentSecurityPolicy = LeaderboardPage::kContentSecurityPolicy;
    response.body = LeaderboardPage::render(m_store, uid ? *uid : std::string());
    return response;
}

ServiceResponse RankService::removePlayer(const ServiceRequest& request, const RankQuery& query) {
    const std::string prefix = "Bearer ";
    const bool hasBearer = request.authorization.compare(0, prefix.size(), prefix) == 0;
    const std::string given = hasBearer ? request.authorization.substr(prefix.size()) : std::string();
    if (m_adminToken.empty() || !hasBearer || !tokensEqual(given, m_adminToken)) {
        RANK_LOGW(kTag, "a removal was refused: %s", hasBearer ? "wrong token" : "no bearer token");
        return plain(401, "a valid bearer token is needed");
    }
    const std::optional<std::string> uid = query.get("uid");
    if (!uid || !RankQuery::isValidUid(*uid))
        return plain(400, "uid must be 32 lower-case hexadecimal digits");
    bool failed = false;
    const bool removed = m_store.remove(*uid, failed);
    if (failed) return plain(503, "the store failed; nothing was removed");
    if (!removed) return plain(404, "that player has no score");
    RANK_LOGI(kTag, "a player's score was removed by moderation");
    return plain(200, "removed");
}
