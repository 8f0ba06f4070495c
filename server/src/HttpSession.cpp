#include "HttpSession.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <ctime>

#include "HttpServer.h"
#include "Log.h"

namespace beast = boost::beast;
namespace http = boost::beast::http;

namespace {

const char* const kTag = "HttpSession";
// The endpoints take no body; a little room for a client that sends an empty one anyway.
const std::size_t kMaxBodyBytes = 1024;
// What a client refused for a full store queue or a shutdown is told to wait before it tries again.
const char* const kRetryAfterSeconds = "1";

bool isHealthCheck(beast::string_view target) {
    const beast::string_view path = target.substr(0, target.find('?'));
    return path == "/healthz";
}

}  // namespace

HttpSession::HttpSession(boost::asio::ip::tcp::socket socket, HttpServer& server, RankService& service,
                         const HttpLimits& limits)
    : m_stream(std::move(socket)), m_server(server), m_service(service), m_limits(limits) {
    boost::system::error_code error;
    const auto endpoint = m_stream.socket().remote_endpoint(error);
    m_peer = error ? std::string("unknown") : endpoint.address().to_string();
}

void HttpSession::start() {
    boost::asio::dispatch(m_stream.get_executor(), [self = shared_from_this()] { self->readRequest(); });
}

void HttpSession::stop() {
    boost::asio::post(m_stream.get_executor(), [self = shared_from_this()] {
        self->m_stopping = true;
        // An answer being written finishes first (onWrite closes), and so does a request that has begun
        // to arrive (its read deadline bounds it); only a connection with nothing received is idle.
        if (!self->m_reading) return;
        boost::system::error_code error;
        const std::size_t waiting = self->m_stream.socket().available(error);
        const bool begun = self->m_buffer.size() > 0 || (self->m_parser && self->m_parser->got_some());
        if (error || (waiting == 0 && !begun)) self->close();
    });
}

void HttpSession::readRequest() {
    if (m_stopping) return close();
    m_parser.emplace();
    // Beast bounds the request line and the fields together; which of the two ran over is told apart
    // from the bytes once the limit is hit.
    m_parser->header_limit(static_cast<std::uint32_t>(m_limits.maxRequestLine + m_limits.maxHeaderBytes));
    m_parser->body_limit(kMaxBodyBytes);
    // One deadline for the whole request: a client that trickles bytes cannot hold the connection.
    m_stream.expires_after(m_limits.readTimeout);
    m_reading = true;
    http::async_read(m_stream, m_buffer, *m_parser,
                     [self = shared_from_this()](beast::error_code error, std::size_t bytes) {
                         self->onRead(error, bytes);
                     });
}

bool HttpSession::requestLineTooLong() const {
    // Once the request line is parsed the parser holds its target; the limit was hit in the fields.
    if (!m_parser->get().target().empty()) return false;
    const auto data = m_buffer.cdata();
    const std::string_view seen(static_cast<const char*>(data.data()), data.size());
    const std::size_t end = seen.find("\r\n");
    return end == std::string_view::npos ? seen.size() > m_limits.maxRequestLine
                                         : end > m_limits.maxRequestLine;
}

void HttpSession::onRead(beast::error_code error, std::size_t) {
    m_reading = false;
    if (error == http::error::end_of_stream || error == boost::asio::error::operation_aborted ||
        error == boost::asio::error::connection_reset || error == boost::asio::error::eof)
        return close();
    if (error == beast::error::timeout) {
        RANK_LOGI(kTag, "a client did not finish its request in time; closed");
        return close();  // tcp_stream has closed the socket already
    }
    if (error == http::error::header_limit) {
        if (requestLineTooLong()) return answer(414, "the request line is too long", false);
        return answer(431, "the request header fields are too large", false);
    }
    if (error == http::error::body_limit) return answer(413, "these requests take no body", false);
    if (error) return answer(400, "the request is not well-formed HTTP/1.1", false);

    const Request& request = m_parser->get();
    const beast::string_view target = request.target();
    if (target.size() > m_limits.maxRequestLine) return answer(414, "the request line is too long", false);
    std::size_t fieldBytes = 0;
    for (const auto& field : request) fieldBytes += field.name_string().size() + field.value().size() + 4;
    if (fieldBytes > m_limits.maxHeaderBytes)
        return answer(431, "the request header fields are too large", false);

    ServiceRequest serviceRequest;
    serviceRequest.method = std::string(request.method_string());
    serviceRequest.target = std::string(target);
    serviceRequest.peer = m_peer;
    serviceRequest.authorization = std::string(request[http::field::authorization]);
    const unsigned version = request.version();
    const bool keepAlive = request.keep_alive();

    // The health check touches no store, so it is answered here: it must say "up" while the store is slow.
    if (isHealthCheck(target)) {
        const ServiceResponse result = m_service.handle(
            serviceRequest, static_cast<std::int64_t>(std::time(nullptr)), RankService::Clock::now());
        return answerFromService(result, version, keepAlive);
    }

    // No deadline while the store works: the read timeout is the client's, not the store's.
    m_stream.expires_never();
    auto self = shared_from_this();
    if (!m_service.waitsForStore(serviceRequest.target)) {
        // Queued here with the store's own threads, which answer it: no store thread sleeps on it.
        if (!m_server.takeStorePlace())
            return answerBusy("the server is busy; try again shortly", version, keepAlive);
        m_service.handle(serviceRequest, static_cast<std::int64_t>(std::time(nullptr)),
                         RankService::Clock::now(), [self, version, keepAlive](ServiceResponse result) {
                             self->m_server.giveBackStorePlace();
                             self->postAnswer(std::move(result), version, keepAlive);
                         });
        return;
    }
    const bool queued = m_server.runOnStore([self, serviceRequest = std::move(serviceRequest), version,
                                             keepAlive](bool run) {
        if (!run) {
            boost::asio::post(self->m_stream.get_executor(), [self, version] {
                self->answerBusy("the server is shutting down; try again shortly", version, false);
            });
            return;
        }
        self->postAnswer(self->m_service.handle(serviceRequest, static_cast<std::int64_t>(std::time(nullptr)),
                                                RankService::Clock::now()),
                         version, keepAlive);
    });
    if (!queued) answerBusy("the server is busy; try again shortly", version, keepAlive);
}

void HttpSession::postAnswer(ServiceResponse result, unsigned version, bool keepAlive) {
    boost::asio::post(m_stream.get_executor(),
                      [self = shared_from_this(), result = std::move(result), version, keepAlive] {
                          self->answerFromService(result, version, keepAlive);
                      });
}

void HttpSession::answerFromService(const ServiceResponse& result, unsigned version, bool keepAlive) {
    Response response{static_cast<http::status>(result.status), version};
    response.set(http::field::server, "glintfall-rank-server");
    response.set(http::field::content_type, result.contentType);
    response.set(http::field::cache_control, "no-store");
    response.set("X-Content-Type-Options", "nosniff");
    if (!result.allow.empty()) response.set(http::field::allow, result.allow);
    if (!result.contentSecurityPolicy.empty())
        response.set("Content-Security-Policy", result.contentSecurityPolicy);
    response.body() = result.body;
    response.keep_alive(keepAlive && !m_stopping);
    response.prepare_payload();
    send(std::move(response));
}

void HttpSession::answerBusy(const char* text, unsigned version, bool keepAlive) {
    Response response{http::status::service_unavailable, version};
    response.set(http::field::server, "glintfall-rank-server");
    response.set(http::field::content_type, "text/plain; charset=utf-8");
    response.set(http::field::cache_control, "no-store");
    response.set(http::field::retry_after, kRetryAfterSeconds);
    response.body() = std::string(text) + "\n";
    response.keep_alive(keepAlive && !m_stopping);
    response.prepare_payload();
    send(std::move(response));
}

void HttpSession::answer(int status, const std::string& text, bool keepAlive) {
    Response response{static_cast<http::status>(status), 11};
    response.set(http::field::server, "glintfall-rank-server");
    response.set(http::field::content_type, "text/plain; charset=utf-8");
    response.body() = text + "\n";
    response.keep_alive(keepAlive);
    response.prepare_payload();
    send(std::move(response));
}

void HttpSession::send(Response response) {
    m_response = std::make_shared<Response>(std::move(response));
    const bool closeAfter = !m_response->keep_alive();
    m_stream.expires_after(m_limits.readTimeout);
    http::async_write(m_stream, *m_response,
                      [self = shared_from_this(), closeAfter](beast::error_code error, std::size_t bytes) {
                          self->onWrite(closeAfter, error, bytes);
                      });
}

void HttpSession::onWrite(bool closeAfter, beast::error_code error, std::size_t) {
    m_response.reset();
    if (error || closeAfter || m_stopping) return close();
    readRequest();
}

void HttpSession::close() {
    beast::error_code ignored;
    m_stream.socket().shutdown(boost::asio::ip::tcp::socket::shutdown_send, ignored);
    m_stream.close();
}
