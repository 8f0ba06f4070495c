#pragma once
// A real redis-server on a free loopback port, started for the tests and stopped with the object. It
// keeps nothing on disk (no snapshots, no append-only file), so every run starts from an empty board.
#include <sys/types.h>

#include <string>
#include <vector>

class RedisServer {
public:
    // The one server the store tests share, started on first use and stopped at exit.
    static RedisServer& shared();

    RedisServer() = default;
    ~RedisServer() { stop(); }
    RedisServer(const RedisServer&) = delete;
    RedisServer& operator=(const RedisServer&) = delete;

    // False when redis-server cannot be started or does not answer PING within 10 s; `error` says why.
    // Port 0 picks a free one. A password makes it ask every client for one (its default user's), and
    // command() gives it.
    bool start(unsigned short port, std::string& error, const std::string& password = "");
    void stop();
    bool running() const { return m_pid > 0; }
    unsigned short port() const { return m_port; }

    // Runs one command on a connection of its own; the reply as text ("OK", "3", "ERR ..."), or an empty
    // string when the server cannot be reached.
    std::string command(const std::vector<std::string>& args) const;

    // A loopback port nothing listened on a moment ago.
    static unsigned short freePort();

private:
    pid_t m_pid = -1;
    unsigned short m_port = 0;
    std::string m_password;
};
