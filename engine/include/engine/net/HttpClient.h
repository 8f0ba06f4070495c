#pragma once
// The shared HTTP client: GET requests over http and https, sent one after another on one worker
// thread, with their replies handed to the main thread and run in the director's task phase.
//
// Every request is bounded: a connect timeout, a total timeout and a cap on the reply's size (a larger
// reply fails without being kept). Redirects are not followed (a 3xx is a failed reply), and no other
// protocol than http and https is spoken, so a URL from a setting cannot reach a file or another scheme.
//
// Threading: send() and the settings are for the main thread. The worker only reads what send() copied.
// The client lives until the process ends.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace engine {

class HttpRequest;

// The system's folder of CA certificates where the TLS library's own default does not reach it: on
// Android, whose store is not where curl looks (the updatable copy from Android 14 on, else the
// system's). Empty elsewhere.
std::string systemCaDirectory();

class HttpClient {
public:
    struct Settings {
        std::chrono::milliseconds connectTimeout{10000};
        std::chrono::milliseconds totalTimeout{30000};
        std::size_t maxResponseBytes = 1024 * 1024;
        // A folder of CA certificates in OpenSSL's hashed form (NAME.0) that an https server is checked
        // against, in place of the TLS library's default; empty: that default.
        std::string caDirectory = systemCaDirectory();
    };

    static HttpClient* getInstance();

    // Takes effect for requests sent after the call.
    void setSettings(const Settings& settings);
    Settings getSettings() const;

    // Queues `request` and retains it until its reply handler has run on the main thread. A request
    // without a URL fails at once (its handler still runs, in the next frame).
    void send(HttpRequest* request);

    // Requests queued or in transfer whose reply has not yet been posted; for tests and diagnostics.
    std::size_t pendingCount() const;

    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

private:
    struct Job;

    HttpClient();
    ~HttpClient() = delete;  // lives for the process: its worker may still be in a transfer at exit
    void workerLoop();
    void perform(Job& job);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::unique_ptr<Job>> m_queue;
    std::size_t m_inTransfer = 0;
    Settings m_settings;
    // Tags whose last request failed: a server that is down is reported when it starts failing and
    // when it works again, not at every retry. The worker's alone.
    std::set<std::string> m_failingTags;
    std::thread m_worker;
};

}  // namespace engine
