#pragma once
// One HTTP request for the engine's client: a URL, a method and the handler of its reply.
//
// Lifetime: the client retains a request from send() until its reply handler has run on the main
// thread, and the request retains its handler's target for as long as it lives, so the object that
// asked is still there when the answer comes, even if everyone else let go of it. Reference counts
// are only ever touched on the main thread; the worker thread reads a copy of the URL.
#include <functional>
#include <string>

#include "engine/base/Ref.h"

namespace engine {

class HttpClient;
class HttpResponse;

class HttpRequest : public Ref {
public:
    // GET is the only method the client speaks.
    enum class Type { Get };
    // Called on the main thread with the client and the reply (never null from the client).
    using Callback = std::function<void(HttpClient* client, HttpResponse* response)>;

    HttpRequest() = default;
    ~HttpRequest() override;

    void setRequestType(Type type) { m_type = type; }
    Type getRequestType() const { return m_type; }
    void setUrl(const std::string& url) { m_url = url; }
    const std::string& getUrl() const { return m_url; }
    // A free label for logs and for telling replies apart.
    void setTag(const std::string& tag) { m_tag = tag; }
    const std::string& getTag() const { return m_tag; }

    // `target` (may be null) is retained until this request is destroyed; `callback` typically calls
    // one of the target's members.
    void setResponseCallback(Ref* target, Callback callback);
    Ref* getTarget() const { return m_target; }
    const Callback& getCallback() const { return m_callback; }

private:
    Type m_type = Type::Get;
    std::string m_url;
    std::string m_tag;
    Ref* m_target = nullptr;
    Callback m_callback;
};

}  // namespace engine
