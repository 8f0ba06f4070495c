#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"
#include "engine/net/LoopbackServer.h"
#include "engine/net/Md5.h"

namespace {

using namespace std::chrono_literals;

// What a handler saw, copied out for checks after it returns. The code starts at -1 because 0 is a
// real outcome: it is what a request without any HTTP status reports.
struct Reply {
    bool received = false;
    bool succeed = false;
    long code = -1;
    std::string body;
    std::thread::id thread;
};

// A handler's object that reports when it is destroyed.
class Target : public engine::Ref {
public:
    // The flag belongs to the test and must outlive the target, whose destructor writes to it.
    explicit Target(bool* destroyed) : m_destroyed(destroyed) {}
    ~Target() override { *m_destroyed = true; }

private:
    bool* m_destroyed;
};

class HttpClientTest : public testing::Test {
protected:
    // Small limits keep the failure cases quick: a server that never answers costs about half a
    // second, and a 10 MiB reply is far over the 64 KiB cap.
    void SetUp() override {
        engine::HttpClient::Settings settings;
        settings.connectTimeout = 1000ms;
        settings.totalTimeout = 500ms;
        settings.maxResponseBytes = 64 * 1024;
        engine::HttpClient::getInstance()->setSettings(settings);
    }
    void TearDown() override {
        // The client is one shared instance, so the short limits would otherwise carry over into
        // later tests. Default settings are put back, not a saved copy of earlier ones.
        engine::HttpClient::getInstance()->setSettings(engine::HttpClient::Settings());
    }

    // Sends a GET of `url` and steps frames until its reply has been handled.
    static Reply get(const std::string& url) {
        Reply reply;
        auto* request = new engine::HttpRequest();
        request->setUrl(url);
        // A null target means there is no object for the request to keep alive. The handler writes
        // straight into the local reply.
        request->setResponseCallback(nullptr, [&reply](engine::HttpClient*, engine::HttpResponse* response) {
            reply.received = true;
            reply.succeed = response->isSucceed();
            reply.code = response->getResponseCode();
            reply.body.assign(response->getResponseData().begin(), response->getResponseData().end());
        });
        engine::HttpClient::getInstance()->send(request);
        // Drops the creator's reference straight after sending; from here the client's side alone
        // keeps the request alive until its handler has run.
        request->release();
        // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
        // function that returns a Reply.
        EXPECT_TRUE(pumpFramesUntil([&] { return reply.received; }));
        return reply;
    }
};

TEST_F(HttpClientTest, ARepliesHandlerRunsInTheMainThreadsFrameAndKeepsItsTargetAlive) {
    std::atomic<bool> served{false};
    LoopbackServer server([&](httplib::Server& routes) {
        routes.Get("/hello", [&](const httplib::Request& request, httplib::Response& response) {
            response.set_content("hello " + request.get_param_value("who"), "text/plain");
            served = true;
        });
    });

    bool targetDestroyed = false;
    auto* target = new Target(&targetDestroyed);
    Reply reply;
    auto* request = new engine::HttpRequest();
    request->setUrl(server.base() + "hello?who=main");
    request->setResponseCallback(target, [&](engine::HttpClient*, engine::HttpResponse* response) {
        reply.received = true;
        reply.succeed = response->isSucceed();
        reply.code = response->getResponseCode();
        reply.body.assign(response->getResponseData().begin(), response->getResponseData().end());
        reply.thread = std::this_thread::get_id();
        // Checked inside the handler: the test has already released its reference by then, so the
        // request's own hold must last through the call.
        EXPECT_FALSE(targetDestroyed);
    });
    engine::HttpClient::getInstance()->send(request);
    request->release();
    target->release();  // only the request holds it now
    EXPECT_FALSE(targetDestroyed);

    // The transfer finishes on the worker; the handler waits for a frame.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    // Waits without stepping a frame, so the transfer can finish while the handler has no chance
    // to run. The count reaching zero therefore means transferred, not handled.
    while (engine::HttpClient::getInstance()->pendingCount() > 0 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(2ms);
    EXPECT_TRUE(served);
    // If this were true the handler would have run on the worker thread, outside any frame.
    EXPECT_FALSE(reply.received);

    // A single frame must be enough to deliver a finished reply.
    engine::Director::getInstance()->stepFrame(1.0f / 60);
    ASSERT_TRUE(reply.received);
    EXPECT_EQ(reply.thread, std::this_thread::get_id());
    EXPECT_TRUE(reply.succeed);
    EXPECT_EQ(reply.code, 200);
    EXPECT_EQ(reply.body, "hello main");
    // Once the reply is handled, the request's hold on the target is gone by the end of that same
    // frame.
    EXPECT_TRUE(targetDestroyed);
}

TEST_F(HttpClientTest, FailedRepliesCarryNoSuccessAndAreStillHandled) {
    // Set only by the /elsewhere route, so it stays false unless the client follows the redirect
    // from /moved.
    std::atomic<bool> redirectFollowed{false};
    LoopbackServer server([&](httplib::Server& routes) {
        routes.Get("/error", [](const httplib::Request&, httplib::Response& response) {
            response.status = 500;
            response.set_content("1+2+3+", "text/plain");
        });
        routes.Get("/moved", [](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("/elsewhere");
        });
        routes.Get("/elsewhere", [&](const httplib::Request&, httplib::Response& response) {
            redirectFollowed = true;
            response.set_content("followed", "text/plain");
        });
        routes.Get("/huge", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(std::string(10 * 1024 * 1024, '7'), "text/plain");
        });
    });
    SilentServer silent;

    struct Case {
        const char* what;
        std::string url;
        long code;
    };
    // The code is the HTTP status if one arrived and 0 if none did. The oversized reply keeps its
    // 200, since the status line comes before the body that breaks the cap, which is why success
    // has to be asked separately from the code.
    const Case cases[] = {
        {"server error", server.base() + "error", 500},
        {"redirect not followed", server.base() + "moved", 302},
        {"reply over the size cap", server.base() + "huge", 200},
        {"server that never answers", silent.base() + "anything", 0},
        {"scheme other than http", "file:///etc/hostname", 0},
        {"no URL", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto start = std::chrono::steady_clock::now();
        Reply reply = get(c.url);
        EXPECT_TRUE(reply.received);
        EXPECT_FALSE(reply.succeed);
        EXPECT_EQ(reply.code, c.code);
        // Only the oversized row has code 200. Its body must be empty, so that a handler never
        // takes a cut-off reply for a whole one.
        if (c.code == 200) {
            EXPECT_TRUE(reply.body.empty());
        }
        // Three seconds lies above the 500 ms total limit and below the pump's 5 s deadline, so a
        // request that ignores its timeout is caught here.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    }
    EXPECT_FALSE(redirectFollowed);
}

// A phone's CA store is a folder of its own; the client reads the folder it is given, and only it.
TEST_F(HttpClientTest, AnHttpsServerIsTrustedOnlyThroughTheGivenCaFolder) {
    const std::string tls = std::string(GLINTFALL_TEST_FIXTURES_DIR) + "/tls/";
    httplib::SSLServer server((tls + "server.pem").c_str(), (tls + "server-key.pem").c_str());
    ASSERT_TRUE(server.is_valid());
    server.Get("/", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("kept secret", "text/plain");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    // listen_after_bind blocks until stop is called, hence the thread. Nothing between here and
    // the join may leave the test early, because destroying a joinable std::thread ends the
    // program; that is why the loop uses EXPECT only.
    std::thread serving([&server] { server.listen_after_bind(); });
    const std::string url = "https://127.0.0.1:" + std::to_string(port) + "/";

    // The accepted row comes first, so the refusals after it also show that an earlier verified
    // connection does not carry its trust over to new settings.
    const struct {
        const char* what;
        std::string folder;
        bool trusted;
    } cases[] = {
        {"the folder holding the server's CA", tls + "cacerts", true},
        {"the TLS library's default store", "", false},
        {"a folder without it", std::string(GLINTFALL_TEST_FIXTURES_DIR) + "/rank", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts from the current settings, so the fixture's short timeouts and size cap stay in
        // force and only the CA folder changes.
        engine::HttpClient::Settings settings = engine::HttpClient::getInstance()->getSettings();
        settings.caDirectory = c.folder;
        engine::HttpClient::getInstance()->setSettings(settings);
        const Reply reply = get(url);
        EXPECT_EQ(reply.succeed, c.trusted);
        EXPECT_EQ(reply.body, c.trusted ? "kept secret" : "");
    }
    // stop must come before join, as it is what makes the serving thread return.
    server.stop();
    serving.join();
}

TEST_F(HttpClientTest, AFailingRequestIsReportedOnceUntilOneOfItsKindSucceeds) {
    std::atomic<bool> down{true};
    LoopbackServer server([&](httplib::Server& routes) {
        routes.Get("/score", [&](const httplib::Request&, httplib::Response& response) {
            response.status = down ? 503 : 200;
        });
    });
    std::vector<std::string> warnings;
    std::mutex mutex;
    // The sink may be called from another thread, so the list is locked. Only lines tagged
    // HttpClient are kept, each with the level's short name in front, giving texts such as "W
    // request ...".
    engine::LogSink previous =
        engine::setLogSink([&](engine::LogLevel level, const std::string& tag, const std::string& message) {
            std::lock_guard<std::mutex> lock(mutex);
            if (tag == "HttpClient")
                warnings.push_back(std::string(engine::logLevelName(level)) + " " + message);
        });
    // The tag is what makes two requests the same kind for the log; the URL is the same in every
    // call.
    auto post = [&](const char* tag) {
        Reply reply;
        auto* request = new engine::HttpRequest();
        request->setUrl(server.base() + "score");
        request->setTag(tag);
        request->setResponseCallback(
            nullptr, [&reply](engine::HttpClient*, engine::HttpResponse*) { reply.received = true; });
        engine::HttpClient::getInstance()->send(request);
        request->release();
        EXPECT_TRUE(pumpFramesUntil([&] { return reply.received; }));
    };
    // Retries every few seconds while the server is down: one warning, and one for another kind.
    for (int i = 0; i < 3; ++i) post("score post");
    post("rank list");
    down = false;
    // The first success after a failure logs the recovery line; the second one logs nothing.
    post("score post");
    post("score post");
    down = true;
    // Recovery re-arms the warning, so this failure is reported again. In all, seven posts give
    // four lines: two warnings while down, one recovery, one new warning.
    post("score post");
    // The sink refers to this test's local variables, so it must be replaced before they go out of
    // scope.
    engine::setLogSink(previous);
    std::lock_guard<std::mutex> lock(mutex);
    ASSERT_EQ(warnings.size(), 4u);
    // rfind with position 0 can only match at the start, so a result of 0 means the line begins
    // with this text.
    EXPECT_EQ(warnings[0].rfind("W request score post failed: HTTP status 503", 0), 0u) << warnings[0];
    EXPECT_EQ(warnings[1].rfind("W request rank list failed:", 0), 0u) << warnings[1];
    EXPECT_EQ(warnings[2], "I request score post works again");
    EXPECT_EQ(warnings[3].rfind("W request score post failed:", 0), 0u) << warnings[3];
}

TEST(Md5Test, DigestsAreThirtyTwoLowerCaseHexDigits) {
    EXPECT_EQ(engine::md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(engine::md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(engine::md5Hex("message digest"), "f96b697d7cb7938d525a2f31aaf161d0");
    // Bytes, not a C string: a NUL inside counts.
    EXPECT_EQ(engine::md5Hex(std::string("a\0b", 3)), "70350f6027bce3713f6b76473084309b");
    // Across the block and padding boundaries (55, 56, 64 bytes and more than one block).
    EXPECT_EQ(engine::md5Hex("abcdefghijklmnopqrstuvwxyz"), "c3fcd3d76192e4007dfb496cca67e13b");
    EXPECT_EQ(engine::md5Hex("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"),
              "d174ab98d277d9f5a5611c2c9f419d9f");
    std::string eighty;
    for (int i = 0; i < 8; ++i) eighty += "1234567890";
    EXPECT_EQ(engine::md5Hex(eighty), "57edf4a22be3c955ac49da2e2107b67a");
    // MD5 appends one marker byte and an 8-byte length: 55 + 1 + 8 = 64 just fills a block, 56
    // spills the padding into a second, and 64 needs a whole extra block for it.
    EXPECT_EQ(engine::md5Hex(std::string(55, 'a')), "ef1772b6dff9a122358552954ad0df65");
    EXPECT_EQ(engine::md5Hex(std::string(56, 'a')), "3b0c8ac703f828b04c6c197006d17218");
    EXPECT_EQ(engine::md5Hex(std::string(64, 'a')), "014842d480b571495a4a0363793f7367");
}

}  // namespace
