/*
 * Turns a network address and a score into one GET request and writes the parsed reply into the
 * player's profile. sendUserData starts the chain: it calls buildQuery, then
 * initWithURLAndSavedata, which adds the base address through buildUrl and hands the request to
 * the HTTP client, whose callback ends in onDataHttpRequestCompleted. The base address is one
 * file-wide string shared by all uploads, so setRankServer has to accept a non-empty address
 * before a score can go out.
 */
#include "Platform/NetWorkData.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "Platform/RankReply.h"
#include "Progress/PlayerProfile.h"
#include "engine/base/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"
#include "engine/net/Md5.h"

namespace {

const char* const kTag = "NetWorkData";
// Empty until setRankServer accepts an address; setting it back to empty switches uploads off
// again.
std::string g_rankServer;

}  // namespace

bool NetWorkData::setRankServer(const std::string& baseAddress) {
    if (!baseAddress.empty() && !isBaseAddress(baseAddress)) {
        // Not repeated: the text may hold bytes a log should not carry.
        ENGINE_LOGW(kTag, "not an http:// or https:// base address; the rank server stays as it was");
        return false;
    }
    g_rankServer = baseAddress;
    return true;
}

bool NetWorkData::isBaseAddress(const std::string& baseAddress) {
    std::size_t host = 0;
    for (const char* scheme : {"http://", "https://"}) {
        const std::size_t length = std::strlen(scheme);
        if (baseAddress.size() >= length && strncasecmp(baseAddress.c_str(), scheme, length) == 0)
            host = length;
    }
    if (host == 0 || host == baseAddress.size() || baseAddress[host] == '/') return false;
    // A '?' or '#' in the base would turn the appended path segment into part of a query or
    // fragment. Read as unsigned, bytes from 0x80 up lie above '~' and are refused.
    for (unsigned char c : baseAddress)
        if (c <= ' ' || c > '~' || c == '?' || c == '#') return false;
    return true;
}

const std::string& NetWorkData::getRankServer() {
    return g_rankServer;
}

std::string NetWorkData::buildQuery(const std::string& macAddress, int score) {
    // The longest 32-bit value, "-2147483648", takes 12 bytes with its terminator.
    char topScore[16];
    std::snprintf(topScore, sizeof topScore, "%d", score);
    // The address is sent as its MD5 hex text, which needs no URL escaping, nor do the score's
    // digits and minus sign.
    return "uid=" + engine::md5Hex(macAddress) + "&topScore=" + topScore + "&contry=" + "&name=";
}

std::string NetWorkData::buildUrl(const std::string& query) {
    std::string url = g_rankServer;
    if (!url.empty() && url.back() != '/') url += '/';
    return url + kPathSegment + "?" + query;
}

NetWorkData* NetWorkData::sendUserData(const std::string& macAddress, int score) {
    // An empty address would make every such player the same one on the server.
    if (macAddress.empty()) {
        ENGINE_LOGW(kTag, "no network address yet; score %d not uploaded", score);
        return nullptr;
    }
    auto* upload = new NetWorkData();
    if (!upload->initWithURLAndSavedata(buildQuery(macAddress, score))) {
        upload->release();
        return nullptr;
    }
    // The reference from new is given up here, so a caller that wants to keep the object must
    // retain it.
    upload->autorelease();
    return upload;
}

bool NetWorkData::initWithURLAndSavedata(const std::string& query) {
    if (g_rankServer.empty()) {
        ENGINE_LOGI(kTag, "no rank server set; the score is not uploaded");
        return false;
    }
    auto* request = new engine::HttpRequest();
    request->setRequestType(engine::HttpRequest::Type::Get);
    request->setUrl(buildUrl(query));
    request->setTag("rank upload");
    // The lambda captures a bare this; the object is also passed as the target, so that the
    // request can hold it until the reply is handled.
    request->setResponseCallback(this, [this](engine::HttpClient* client, engine::HttpResponse* response) {
        onDataHttpRequestCompleted(client, response);
    });
    engine::HttpClient::getInstance()->send(request);
    // Drops only this function's own reference, and only after send; released earlier, the request
    // could be gone before the client gets it.
    request->release();
    return true;
}

void NetWorkData::onDataHttpRequestCompleted(engine::HttpClient*, engine::HttpResponse* response) {
    if (response == nullptr || !response->isSucceed()) return;
    const std::vector<char>& body = response->getResponseData();
    RankReply reply;
    // An empty body is refused here as well: with size 0 no byte is read and no field is found.
    if (!RankReply::parse(body.data(), body.size(), reply)) {
        ENGINE_LOGW(kTag, "the rank server's reply does not hold %zu fields; nothing stored",
                    RankReply::kFieldCount);
        return;
    }
    // One commit: a store cut off between two of these saves would pair one reply's ranks with the
    // last one's names or scores, and the rank dialog would show rows of two boards.
    PlayerProfile::saveTogether([&] {
        PlayerProfile::saveMyselfRank(reply.myselfRank);
        PlayerProfile::saveFrontRank(reply.frontUserRank);
        PlayerProfile::saveLaterRank(reply.laterUserRank);
        PlayerProfile::savefrontTopScore(reply.frontTopScore);
        PlayerProfile::saveLaterTopScore(reply.laterTopScore);
        PlayerProfile::SavePostTime(reply.postTime);
        PlayerProfile::saveRankNames(reply.frontUserName, reply.myselfName, reply.laterUserName);
        PlayerProfile::saveRankListNewer(false);
    });
}
