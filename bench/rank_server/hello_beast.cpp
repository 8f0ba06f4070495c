// The HTTP floor of the rank server: Boost.Beast answering "hello" to every request, with the rank
// server's own threading (one io_context run by N threads, each connection on a strand of its own) and
// its keep-alive read loop, but no parsing of the target, no store and no limits beyond a read deadline.
// bench/rank_server/measure_rank_server.sh runs it beside the server to tell the library's cost from
// ours.
//
//   hello_beast --listen 127.0.0.1:PORT [--threads N]
//
// PORT 0 picks a free port; the chosen one is logged as "listening on 127.0.0.1:PORT". SIGTERM stops.
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
using tcp = boost::asio::ip::tcp;

namespace {

class HelloSession : public std::enable_shared_from_this<HelloSession> {
public:
    explicit HelloSession(tcp::socket socket) : m_stream(std::move(socket)) {}

    void start() {
        asio::dispatch(m_stream.get_executor(), [self = shared_from_this()] { self->read(); });
    }

private:
    void read() {
        // A fresh parser a request, as the server makes one, so both pay the same per-request setup.
        m_parser.emplace();
        m_parser->body_limit(1024);
        m_stream.expires_after(std::chrono::seconds(10));
        http::async_read(
            m_stream, m_buffer, *m_parser,
            [self = shared_from_this()](beast::error_code error, std::size_t) { self->onRead(error); });
    }

    void onRead(beast::error_code error) {
        if (error) return close();
        const auto& request = m_parser->get();
        m_response.emplace(http::status::ok, request.version());
        m_response->set(http::field::content_type, "text/plain; charset=utf-8");
        m_response->body() = "hello\n";
        m_response->keep_alive(request.keep_alive());
        m_response->prepare_payload();
        http::async_write(m_stream, *m_response,
                          [self = shared_from_this()](beast::error_code writeError, std::size_t) {
                              self->onWrite(writeError);
                          });
    }

    void onWrite(beast::error_code error) {
        const bool keepAlive = m_response->keep_alive();
        m_response.reset();
        if (error || !keepAlive) return close();
        read();
    }

    void close() {
        beast::error_code ignored;
        m_stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
        m_stream.close();
    }

    beast::tcp_stream m_stream;
    beast::flat_buffer m_buffer;
    std::optional<http::request_parser<http::string_body>> m_parser;
    std::optional<http::response<http::string_body>> m_response;
};

void accept(asio::io_context& io, tcp::acceptor& acceptor) {
    acceptor.async_accept(asio::make_strand(io),
                          [&io, &acceptor](beast::error_code error, tcp::socket socket) {
                              if (error == asio::error::operation_aborted) return;
                              if (!error) std::make_shared<HelloSession>(std::move(socket))->start();
                              // Take every connection already waiting, not one a turn: under load a
                              // turn of the queue is all the ready sessions' work, so a burst of a
                              // thousand connects would wait up to a second to be accepted.
                              beast::error_code more;
                              while (!error && !more) {
                                  tcp::socket next = acceptor.accept(asio::make_strand(io), more);
                                  if (!more) std::make_shared<HelloSession>(std::move(next))->start();
                              }
                              accept(io, acceptor);
                          });
}

bool parseArgs(int argc, char** argv, std::string& address, unsigned short& port, int& threads) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const std::string value = argv[i + 1];
        if (option == "--listen") {
            const std::size_t colon = value.rfind(':');
            if (colon == std::string::npos) return false;
            address = value.substr(0, colon);
            port = static_cast<unsigned short>(std::atoi(value.c_str() + colon + 1));
        } else if (option == "--threads") {
            threads = std::atoi(value.c_str());
            if (threads < 1 || threads > 64) return false;
        } else {
            return false;
        }
    }
    return argc % 2 == 1 && !address.empty();
}

}  // namespace

int main(int argc, char** argv) {
    std::string address;
    unsigned short port = 0;
    int threads = 2;
    if (!parseArgs(argc, argv, address, port, threads)) {
        std::fprintf(stderr, "usage: hello_beast --listen ADDRESS:PORT [--threads N]\n");
        return 2;
    }
    asio::io_context io(threads);
    tcp::acceptor acceptor(asio::make_strand(io));
    boost::system::error_code error;
    const tcp::endpoint endpoint(asio::ip::make_address(address, error), port);
    if (!error) acceptor.open(endpoint.protocol(), error);
    if (!error) acceptor.set_option(asio::socket_base::reuse_address(true), error);
    if (!error) acceptor.bind(endpoint, error);
    if (!error) acceptor.listen(asio::socket_base::max_listen_connections, error);
    // The accept handler drains the backlog with accepts that must not block once it is empty.
    if (!error) acceptor.non_blocking(true, error);
    if (error) {
        std::fprintf(stderr, "hello_beast: cannot listen on %s: %s\n", address.c_str(),
                     error.message().c_str());
        return 1;
    }
    std::fprintf(stderr, "listening on %s:%u\n", address.c_str(), acceptor.local_endpoint().port());
    accept(io, acceptor);

    asio::signal_set signals(io, SIGTERM, SIGINT);
    signals.async_wait([&io](const boost::system::error_code&, int) { io.stop(); });
    std::vector<std::thread> pool;
    for (int i = 1; i < threads; ++i) pool.emplace_back([&io] { io.run(); });
    io.run();
    for (std::thread& thread : pool) thread.join();
    return 0;
}
