#pragma once
// The reply to one HttpRequest, handed to its handler on the main thread and valid for the length of
// that call.
#include <string>
#include <vector>

namespace engine {

class HttpRequest;

class HttpResponse {
public:
    explicit HttpResponse(HttpRequest* request) : m_request(request) {}

    HttpRequest* getHttpRequest() const { return m_request; }
    // True only for a completed transfer with a 2xx status and a body within the size cap.
    bool isSucceed() const { return m_succeed; }
    // The HTTP status, or 0 when no reply was received (no connection, a timeout).
    long getResponseCode() const { return m_responseCode; }
    // The body as received: bytes, not text.
    const std::vector<char>& getResponseData() const { return m_data; }
    // Why the request failed, for logs; empty on success.
    const std::string& getErrorBuffer() const { return m_error; }

    void setSucceed(bool succeed) { m_succeed = succeed; }
    void setResponseCode(long code) { m_responseCode = code; }
    std::vector<char>& responseData() { return m_data; }
    void setErrorBuffer(const std::string& error) { m_error = error; }

private:
    HttpRequest* m_request;
    bool m_succeed = false;
    long m_responseCode = 0;
    std::vector<char> m_data;
    std::string m_error;
};

}  // namespace engine
