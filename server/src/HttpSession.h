#pragma once
// One client connection: reads requests one after another (keep-alive), each bounded in size and in
// time, hands them to the service on the server's store threads (or, for an upload to a store that
// queues uploads with threads of its own, straight to the service) and writes the answers back on its own
// strand. It lives as long as an operation of its own
// is pending; the server holds it only weakly, to tell it about a shutdown.
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "RankService.h"

class HttpServer;

struct HttpLimits {
    std::chrono::milliseconds readTimeout{10000};
    std::size_t maxRequestLine = 2048;
    std::size_t maxHeaderBytes = 8192;
};

class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    HttpSession(boost::asio::ip::tcp::socket socket, HttpServer& server, RankService& service,
                const HttpLimits& limits);

    void start();
    // From any thread: finish a request being answered, close an idle connection.
    void stop();

private:
    using Request = boost::beast::http::request<boost::beast::http::string_body>;
    using Response = boost::beast::http::response<boost::beast::http::string_body>;

    void readRequest();
    void onRead(boost::beast::error_code error, std::size_t bytes);
    void answer(int status, const std::string& text, bool keepAlive);
    void answerFromService(const ServiceResponse& result, unsigned version, bool keepAlive);
    // From any thread: answers on the session's strand.
    void postAnswer(ServiceResponse result, unsigned version, bool keepAlive);
    void answerBusy(const char* text, unsigned version, bool keepAlive);
    void send(Response response);
    void onWrite(bool close, boost::beast::error_code error, std::size_t bytes);
    void close();
    bool requestLineTooLong() const;

    boost::beast::tcp_stream m_stream;
    boost::beast::flat_buffer m_buffer;
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> m_parser;
    std::shared_ptr<Response> m_response;
    HttpServer& m_server;
    RankService& m_service;
    const HttpLimits m_limits;
    std::string m_peer;
    bool m_reading = false;
    bool m_stopping = false;
};
