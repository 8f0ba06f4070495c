// The other candidate for the rank server's HTTP side: cpp-httplib (Debian's libcpp-httplib) answering
// "hello" to every request. It serves a connection on one thread of its pool for as long as the
// connection stays open, so how many keep-alive connections it holds at once is the pool's size;
// bench/rank_server/measure_rank_server.sh runs it beside hello_beast to show what that costs.
//
//   hello_httplib --listen 127.0.0.1:PORT [--threads N] [--keep-alive-max N]
//
// --threads sets the pool (default 2, the rank server's default); --keep-alive-max how many requests a
// connection may carry before the server closes it (default: the library's own, 5). PORT 0 picks a free
// port; the chosen one is logged as "listening on 127.0.0.1:PORT". SIGTERM stops.
#include <httplib.h>
#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

int main(int argc, char** argv) {
    std::string address;
    int port = 0;
    long threads = 2;
    long keepAliveMax = 0;
    bool ok = argc % 2 == 1;
    for (int i = 1; ok && i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const std::string value = argv[i + 1];
        if (option == "--listen" && value.rfind(':') != std::string::npos) {
            address = value.substr(0, value.rfind(':'));
            port = std::atoi(value.c_str() + value.rfind(':') + 1);
        } else if (option == "--threads") {
            threads = std::atol(value.c_str());
            ok = threads >= 1 && threads <= 4096;
        } else if (option == "--keep-alive-max") {
            keepAliveMax = std::atol(value.c_str());
            ok = keepAliveMax >= 1;
        } else {
            ok = false;
        }
    }
    if (!ok || address.empty()) {
        std::fprintf(stderr,
                     "usage: hello_httplib --listen ADDRESS:PORT [--threads N] [--keep-alive-max N]\n");
        return 2;
    }

    // The pool's threads inherit this mask, so SIGTERM reaches only the thread that waits for it.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    httplib::Server server;
    server.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    if (keepAliveMax > 0) server.set_keep_alive_max_count(static_cast<std::size_t>(keepAliveMax));
    server.set_payload_max_length(1024);
    // It writes a reply's header and body apart; with Nagle on, the body then waits for the client's
    // delayed acknowledgement (some 40 ms), which would measure the kernel, not the library.
    server.set_tcp_nodelay(true);
    server.Get(R"(/.*)", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("hello\n", "text/plain; charset=utf-8");
    });
    const int bound =
        port == 0 ? server.bind_to_any_port(address) : (server.bind_to_port(address, port) ? port : -1);
    if (bound <= 0) {
        std::fprintf(stderr, "hello_httplib: cannot listen on %s:%d\n", address.c_str(), port);
        return 1;
    }
    std::fprintf(stderr, "listening on %s:%d\n", address.c_str(), bound);

    std::thread waiter([&server, stopSignals] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.stop();
    });
    waiter.detach();
    return server.listen_after_bind() ? 0 : 1;
}
