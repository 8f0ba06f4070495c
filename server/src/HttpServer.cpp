#include "HttpServer.h"

#include <algorithm>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>

#include "Log.h"

namespace {

const char* const kTag = "HttpServer";

}  // namespace

HttpServer::HttpServer(boost::asio::io_context& io, RankService& service, HttpLimits limits,
                       StoreLimits storeLimits)
    : m_io(io),
      m_acceptor(boost::asio::make_strand(io)),
      m_retry(m_acceptor.get_executor()),
      m_service(service),
      m_limits(limits),
      m_storeCapacity(static_cast<std::size_t>(storeLimits.threads) + storeLimits.queue),
      m_store(static_cast<std::size_t>(storeLimits.threads)) {}

HttpServer::~HttpServer() {
    m_draining = true;
    m_store.join();
}

bool HttpServer::takeStorePlace() {
    if (m_storePending.fetch_add(1) < m_storeCapacity) return true;
    m_storePending.fetch_sub(1);
    return false;
}

void HttpServer::giveBackStorePlace() {
    m_storePending.fetch_sub(1);
}

bool HttpServer::runOnStore(std::function<void(bool run)> work) {
    if (!takeStorePlace()) return false;
    boost::asio::post(m_store, [this, work = std::move(work)] {
        work(!m_draining);
        giveBackStorePlace();
    });
    return true;
}

void HttpServer::joinStore() {
    m_draining = true;
    m_store.join();
}

bool HttpServer::listen(const std::string& address, unsigned short port) {
    boost::system::error_code error;
    const auto ip = boost::asio::ip::make_address(address, error);
    if (error) {
        RANK_LOGE(kTag, "%s is not an IP address", address.c_str());
        return false;
    }
    const boost::asio::ip::tcp::endpoint endpoint(ip, port);
    m_acceptor.open(endpoint.protocol(), error);
    if (!error) m_acceptor.set_option(boost::asio::socket_base::reuse_address(true), error);
    if (!error) m_acceptor.bind(endpoint, error);
    if (!error) m_acceptor.listen(boost::asio::socket_base::max_listen_connections, error);
    // accept() drains the backlog with accepts that must not block once it is empty.
    if (!error) m_acceptor.non_blocking(true, error);
    if (error) {
        RANK_LOGE(kTag, "cannot listen on %s:%u: %s", address.c_str(), port, error.message().c_str());
        return false;
    }
    m_port = m_acceptor.local_endpoint().port();
    accept();
    return true;
}

void HttpServer::accept() {
    m_acceptor.async_accept(boost::asio::make_strand(m_io), [this](boost::system::error_code error,
                                                                   boost::asio::ip::tcp::socket socket) {
        if (error == boost::asio::error::operation_aborted) return;
        // False once the server has stopped: the connection is dropped and accepting ends.
        auto adopt = [this](boost::asio::ip::tcp::socket accepted) {
            auto session = std::make_shared<HttpSession>(std::move(accepted), *this, m_service, m_limits);
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (m_stopped) return false;
                m_sessions.erase(
                    std::remove_if(m_sessions.begin(), m_sessions.end(),
                                   [](const std::weak_ptr<HttpSession>& s) { return s.expired(); }),
                    m_sessions.end());
                m_sessions.push_back(session);
            }
            session->start();
            return true;
        };
        // Every connection already waiting is taken now, not one a turn of the queue: under load a turn
        // is all the ready sessions' work, so the last of a burst of connects waited seconds to be
        // accepted while their requests counted as late.
        while (!error) {
            if (!adopt(std::move(socket))) return;
            socket = m_acceptor.accept(boost::asio::make_strand(m_io), error);
        }
        if (error != boost::asio::error::would_block && error != boost::asio::error::try_again) {
            // Out of descriptors and the like: a later accept may succeed, but retrying at once would
            // spin and flood the log.
            RANK_LOGW(kTag, "accept failed: %s; retrying in 100 ms", error.message().c_str());
            m_retry.expires_after(std::chrono::milliseconds(100));
            m_retry.async_wait([this](boost::system::error_code waitError) {
                if (!waitError && m_acceptor.is_open()) accept();
            });
            return;
        }
        accept();
    });
}

void HttpServer::stop() {
    // Calls already on a store thread finish; those still queued are answered without the store.
    m_draining = true;
    boost::asio::post(m_acceptor.get_executor(), [this] {
        boost::system::error_code ignored;
        m_acceptor.close(ignored);
        m_retry.cancel();
    });
    std::vector<std::shared_ptr<HttpSession>> live;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopped = true;
        for (const auto& weak : m_sessions)
            if (auto session = weak.lock()) live.push_back(session);
    }
    for (const auto& session : live) session->stop();
}

std::size_t HttpServer::liveSessions() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<std::size_t>(
        std::count_if(m_sessions.begin(), m_sessions.end(),
                      [](const std::weak_ptr<HttpSession>& s) { return !s.expired(); }));
}
