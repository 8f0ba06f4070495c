#pragma once
// One score upload to the rank server, and the storing of the ranks its reply brings.
//
// GET <rank server>/wumble/?uid=<MD5 of the network address>&topScore=<score>&contry=&name=
// The reply (see RankReply) sets the player's rank and the neighbours' ranks, scores and board names in
// the profile, in one commit; any failure stores nothing and nothing retries.
//
// Lifetime: the request holds its NetWorkData until the reply has been handled on the game thread.
#include <string>

#include "engine/base/Ref.h"

namespace engine {
class HttpClient;
class HttpResponse;
}  // namespace engine

class NetWorkData : public engine::Ref {
public:
    static constexpr const char* kPathSegment = "wumble/";

    // The server's base address ("http://host:port/" or with a path); empty: no uploads. False (logged)
    // for anything else than an empty text or a base address; the address set before stays. Game thread.
    static bool setRankServer(const std::string& baseAddress);
    // An http:// or https:// address with a host, in printable ASCII without spaces, and without a query
    // or a fragment (the upload's path and query are appended to it).
    static bool isBaseAddress(const std::string& baseAddress);
    static const std::string& getRankServer();

    // Sends the upload; the new object (autoreleased), or null when no upload was set up (no rank
    // server, no network address).
    static NetWorkData* sendUserData(const std::string& macAddress, int score);
    // "uid=…&topScore=…&contry=&name=".
    static std::string buildQuery(const std::string& macAddress, int score);
    // The base address, the path segment, "?" and `query`.
    static std::string buildUrl(const std::string& query);

    // Creates the GET request and hands it to the engine's client. False when no rank server is set.
    bool initWithURLAndSavedata(const std::string& query);
    // The reply handler: stores the six values of a 13-field reply, in the order myself rank, front
    // rank, later rank, front score, later score, post time, then the three names.
    void onDataHttpRequestCompleted(engine::HttpClient* client, engine::HttpResponse* response);

private:
    NetWorkData() = default;
};
