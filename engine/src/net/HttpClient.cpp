/*
 * Sends HTTP GET requests one after another on a single worker thread and delivers each response
 * on the main thread. send() queues a job, workerLoop() takes the oldest, and perform() runs the
 * transfer and posts the request's callback. m_mutex guards the queue, the settings and the
 * in-transfer count, and is not held during a transfer.
 */
#include "engine/net/HttpClient.h"

#include <sys/stat.h>

#include <utility>

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"
#include "net/CurlLibrary.h"

namespace engine {

namespace {

const char* const kTag = "HttpClient";

// Collects the body and refuses it past the cap: returning less than was offered makes curl stop the
// transfer with a write error, so an oversized reply is never held whole.
struct BodySink {
    std::vector<char>* data;
    std::size_t limit;
    // Tells a refusal for size from other write errors, since curl reports both with the same
    // code.
    bool overflow = false;
};

std::size_t writeBody(char* bytes, std::size_t size, std::size_t count, void* user) {
    auto* sink = static_cast<BodySink*>(user);
    const std::size_t length = size * count;
    // The stored size never passes the limit, so the subtraction cannot wrap. With a limit of 100
    // and 90 bytes held, 10 more fit and 11 are refused whole.
    if (length > sink->limit - sink->data->size()) {
        sink->overflow = true;
        return 0;
    }
    sink->data->insert(sink->data->end(), bytes, bytes + length);
    return length;
}

}  // namespace

// The first folder that exists wins. The result is empty when neither does or on other platforms;
// with an empty caDirectory, perform() leaves curl's own certificate settings alone.
std::string systemCaDirectory() {
#ifdef __ANDROID__
    for (const char* folder : {"/apex/com.android.conscrypt/cacerts", "/system/etc/security/cacerts"}) {
        struct stat info {};
        if (stat(folder, &info) == 0 && S_ISDIR(info.st_mode)) return folder;
    }
#endif
    return {};
}

// URL, tag and settings are copies, so the worker does not depend on later changes to the request
// or the client.
struct HttpClient::Job {
    HttpRequest* request;  // retained by send(), released on the main thread after the handler
    std::string url;
    std::string tag;
    Settings settings;
};

HttpClient* HttpClient::getInstance() {
    // Never deleted: the worker loop has no end, and destroying a std::thread that is still
    // joinable terminates the program.
    static HttpClient* instance = new HttpClient();
    return instance;
}

HttpClient::HttpClient() {
    // libcurl itself is loaded by the worker's first transfer, off the main thread.
    m_worker = std::thread(&HttpClient::workerLoop, this);
}

void HttpClient::setSettings(const Settings& settings) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_settings = settings;
}

HttpClient::Settings HttpClient::getSettings() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_settings;
}

// A job moves from the queue to m_inTransfer under one lock, so it is not missed or counted twice
// in between.
std::size_t HttpClient::pendingCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_queue.size() + m_inTransfer;
}

void HttpClient::send(HttpRequest* request) {
    if (request == nullptr) return;
    request->retain();
    auto job = std::make_unique<Job>();
    job->request = request;
    job->url = request->getUrl();
    job->tag = request->getTag();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The settings are fixed at this point; a later setSettings() affects only requests sent
        // after it.
        job->settings = m_settings;
        m_queue.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void HttpClient::workerLoop() {
    for (;;) {
        std::unique_ptr<Job> job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // The condition is checked before sleeping and after each wake-up, so an earlier
            // notification or a spurious wake-up does no harm.
            m_wake.wait(lock, [this] { return !m_queue.empty(); });
            job = std::move(m_queue.front());
            m_queue.pop_front();
            ++m_inTransfer;
        }
        perform(*job);
    }
}

void HttpClient::perform(Job& job) {
    auto response = std::make_shared<HttpResponse>(job.request);
    // A request without a URL fails without loading libcurl.
    const CurlLibrary* api = job.url.empty() ? nullptr : CurlLibrary::get();
    if (job.url.empty()) {
        response->setErrorBuffer("the request has no URL");
    } else if (!api) {
        response->setErrorBuffer(std::string("HTTP is not available: ") + CurlLibrary::soname() +
                                 " did not load");
    } else if (CURL* curl = api->easyInit()) {
        char error[CURL_ERROR_SIZE] = {};
        BodySink sink{&response->responseData(), job.settings.maxResponseBytes};
        api->easySetopt(curl, CURLOPT_URL, job.url.c_str());
        api->easySetopt(curl, CURLOPT_HTTPGET, 1L);
        api->easySetopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        // Redirects are not followed, so a 302 ends below as the failure "HTTP status 302".
        api->easySetopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
        // Keeps curl from using signals for timeouts, which is unsuitable in a program with
        // several threads.
        api->easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
        api->easySetopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                        static_cast<long>(job.settings.connectTimeout.count()));
        api->easySetopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(job.settings.totalTimeout.count()));
        // Stops a reply whose announced size is too large before its body arrives; writeBody()
        // covers replies that announce none.
        api->easySetopt(curl, CURLOPT_MAXFILESIZE_LARGE,
                        static_cast<curl_off_t>(job.settings.maxResponseBytes));
        api->easySetopt(curl, CURLOPT_WRITEFUNCTION, &writeBody);
        api->easySetopt(curl, CURLOPT_WRITEDATA, &sink);
        api->easySetopt(curl, CURLOPT_ERRORBUFFER, error);
        if (!job.settings.caDirectory.empty()) {
            api->easySetopt(curl, CURLOPT_CAPATH, job.settings.caDirectory.c_str());
            // The folder alone: the bundle file curl was built to read may not exist on this system.
            api->easySetopt(curl, CURLOPT_CAINFO, static_cast<const char*>(nullptr));
        }

        CURLcode result = api->easyPerform(curl);
        long code = 0;
        api->easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &code);
        api->easyCleanup(curl);

        response->setResponseCode(code);
        // Tested before the general error, because a refused write also makes result an error,
        // with a less useful text. The part already received is dropped.
        if (sink.overflow || result == CURLE_FILESIZE_EXCEEDED) {
            response->responseData().clear();
            response->setErrorBuffer("the reply is larger than " +
                                     std::to_string(job.settings.maxResponseBytes) + " bytes");
        } else if (result != CURLE_OK) {
            // curl may leave the buffer empty, in which case the general text for the code is
            // used.
            response->setErrorBuffer(error[0] ? error : api->easyStrerror(result));
        } else if (code < 200 || code > 299) {
            // The body stays in the response, so the callback can still read what the server sent
            // with the error.
            response->setErrorBuffer("HTTP status " + std::to_string(code));
        } else {
            response->setSucceed(true);
        }
    } else {
        response->setErrorBuffer("no transfer handle");
    }
    // The tag, not the URL: a query may carry the player's identifier.
    const std::string tag = job.tag.empty() ? std::string("(untagged)") : job.tag;
    if (!response->isSucceed()) {
        // insert() reports true only for a tag not yet in the set: two failures and then two
        // successes log one warning and one "works again". Only the worker uses the set here,
        // without a lock.
        if (m_failingTags.insert(tag).second)
            ENGINE_LOGW(kTag, "request %s failed: %s (not reported again until one succeeds)", tag.c_str(),
                        response->getErrorBuffer().c_str());
    } else if (m_failingTags.erase(tag) != 0) {
        ENGINE_LOGI(kTag, "request %s works again", tag.c_str());
    }

    HttpRequest* request = job.request;
    // The captured shared_ptr keeps the response alive until the callback returns; the callback
    // gets a plain pointer and must not keep it. The release pairs with the retain in send().
    Director::getInstance()->runOnMainThread([this, request, response] {
        if (request->getCallback()) request->getCallback()(this, response.get());
        request->release();
    });
    std::lock_guard<std::mutex> lock(m_mutex);
    // Lowered after the hand-over, so pendingCount() does not drop this request before its
    // callback is scheduled.
    --m_inTransfer;
}

}  // namespace engine
