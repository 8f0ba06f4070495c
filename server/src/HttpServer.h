#pragma once
// The listening side: accepts connections on one io_context (run by as many threads as the settings
// say; each connection keeps to its own strand), runs the store's calls on a pool of its own behind a
// bounded queue, and on stop stops accepting and lets every session finish the answer it is working on.
#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "HttpSession.h"

struct StoreLimits {
    int threads = 4;
    // Calls that may wait for a free thread; one more is refused at once.
    std::size_t queue = 1024;
};

class HttpServer {
public:
    HttpServer(boost::asio::io_context& io, RankService& service, HttpLimits limits, StoreLimits storeLimits);
    ~HttpServer();

    // False (logged) when the address cannot be bound.
    bool listen(const std::string& address, unsigned short port);
    unsigned short port() const { return m_port; }
    void stop();
    // Sessions still alive; the shutdown waits for none.
    std::size_t liveSessions();
    // Waits for the store calls under way; calls still queued are not started.
    void joinStore();

    // From any thread. False when the queue is full. `work` is called on a store thread with true, or
    // with false when the server stopped before its turn came (it must then not touch the store).
    bool runOnStore(std::function<void(bool run)> work);
    // For store work that queues with the store's own threads instead: takes a place in the same bound,
    // false when it is full. Every place taken is given back once its answer is in.
    bool takeStorePlace();
    void giveBackStorePlace();

private:
    void accept();

    boost::asio::io_context& m_io;
    boost::asio::ip::tcp::acceptor m_acceptor;
    boost::asio::steady_timer m_retry;  // on the acceptor's strand
    RankService& m_service;
    const HttpLimits m_limits;
    const std::size_t m_storeCapacity;  // running and waiting together
    boost::asio::thread_pool m_store;
    std::atomic<std::size_t> m_storePending{0};
    std::atomic<bool> m_draining{false};
    unsigned short m_port = 0;
    std::mutex m_mutex;
    bool m_stopped = false;
    std::vector<std::weak_ptr<HttpSession>> m_sessions;
};
