#include "RedisServer.h"

#include <arpa/inet.h>
#include <hiredis/hiredis.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

const auto kStartBound = std::chrono::seconds(10);
const auto kStopBound = std::chrono::seconds(5);

std::string replyText(const redisReply* reply) {
    switch (reply->type) {
        case REDIS_REPLY_INTEGER: return std::to_string(reply->integer);
        case REDIS_REPLY_NIL: return "(nil)";
        case REDIS_REPLY_ARRAY: return std::to_string(reply->elements) + " elements";
        default: return std::string(reply->str, reply->len);
    }
}

}  // namespace

RedisServer& RedisServer::shared() {
    static RedisServer server;
    if (!server.running()) {
        std::string error;
        if (!server.start(0, error)) {
            std::fprintf(stderr, "RedisServer: %s\n", error.c_str());
            std::abort();  // the Redis store tests have nothing to run against
        }
    }
    return server;
}

unsigned short RedisServer::freePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    unsigned short port = 0;
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0) close(fd);
    return port;
}

bool RedisServer::start(unsigned short port, std::string& error, const std::string& password) {
    stop();
    m_password = password;
    m_port = port != 0 ? port : freePort();
    if (m_port == 0) {
        error = "no free loopback port";
        return false;
    }
    const std::string portText = std::to_string(m_port);
    const pid_t pid = fork();
    if (pid < 0) {
        error = "fork failed";
        return false;
    }
    if (pid == 0) {
        // A test binary that crashes must not leave its Redis running.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() == 1) _exit(1);
        std::vector<const char*> argv{"redis-server", "--port", portText.c_str(), "--bind", "127.0.0.1",
                                      "--save",       "",       "--appendonly",   "no",     "--loglevel",
                                      "warning"};
        if (!password.empty()) {
            argv.push_back("--requirepass");
            argv.push_back(password.c_str());
        }
        argv.push_back(nullptr);
        execvp("redis-server", const_cast<char* const*>(argv.data()));
        _exit(127);
    }
    m_pid = pid;
    const auto giveUpAt = std::chrono::steady_clock::now() + kStartBound;
    while (std::chrono::steady_clock::now() < giveUpAt) {
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            error = "redis-server exited at start (is it installed? scripts/setup-deps)";
            return false;
        }
        if (command({"PING"}) == "PONG") return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    error = "redis-server did not answer PING within 10 s";
    stop();
    return false;
}

void RedisServer::stop() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    const auto giveUpAt = std::chrono::steady_clock::now() + kStopBound;
    int status = 0;
    while (waitpid(m_pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= giveUpAt) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    m_pid = -1;
}

std::string RedisServer::command(const std::vector<std::string>& args) const {
    redisContext* context = redisConnectWithTimeout("127.0.0.1", m_port, timeval{1, 0});
    if (!context || context->err) {
        if (context) redisFree(context);
        return "";
    }
    if (!m_password.empty()) {
        auto* login =
            static_cast<redisReply*>(redisCommand(context, "AUTH %b", m_password.data(), m_password.size()));
        if (login) freeReplyObject(login);
    }
    std::vector<const char*> argv;
    std::vector<std::size_t> lengths;
    for (const std::string& arg : args) {
        argv.push_back(arg.data());
        lengths.push_back(arg.size());
    }
    auto* reply = static_cast<redisReply*>(
        redisCommandArgv(context, static_cast<int>(argv.size()), argv.data(), lengths.data()));
    std::string text = reply ? replyText(reply) : "";
    if (reply) freeReplyObject(reply);
    redisFree(context);
    return text;
}
