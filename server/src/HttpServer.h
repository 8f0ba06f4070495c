#pragma once
// The listening side: accepts connections on one io_context (run by as many threads as the settings
// say; each connection keeps to its own strand) and, on stop, stops accepting and lets every session
// finish the answer it is writing.
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "HttpSession.h"

class HttpServer {
public:
    HttpServer(boost::asio::io_context& io, RankService& service, HttpLimits limits);

    // False (logged) when the address cannot be bound.
    bool listen(const std::string& address, unsigned short port);
    unsigned short port() const { return m_port; }
    void stop();
    // Sessions still alive; the shutdown waits for none.
    std::size_t liveSessions();

private:
    void accept();

    boost::asio::io_context& m_io;
    boost::asio::ip::tcp::acceptor m_acceptor;
    boost::asio::steady_timer m_retry;  // on the acceptor's strand
    RankService& m_service;
    const HttpLimits m_limits;
    unsigned short m_port = 0;
    std::mutex m_mutex;
    bool m_stopped = false;
    std::vector<std::weak_ptr<HttpSession>> m_sessions;
};
