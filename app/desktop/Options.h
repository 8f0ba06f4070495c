#pragma once
// The desktop program's command line.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

struct Options {
    std::string dataDir;                  // empty: the platform's per-user data folder
    std::string assetsDir;                // empty: the assets the build made and the source tree's
    std::string language;                 // "en", "jp"; empty: the environment's
    std::string rankServer;               // empty: the built-in setting
    std::string networkAddress;           // empty: the machine's (the player id is made from it)
    std::string start;                    // "", "menu", "game", "help"
    std::string sandboxStore = "bought";  // the sandbox store's answer: "bought", "failed", "silent"
    std::optional<std::int64_t> clock;    // epoch seconds the simulated clock starts at
    std::string renderer;                 // "auto", "sdl", "software", "gles2"
    bool headless = false;
    std::string script;
};

// Parses argv. On `--help` prints the usage and returns 0 through `exitCode`; on an error prints a
// clear message and sets `exitCode` to 2. Returns whether the program should go on.
bool parseOptions(int argc, char** argv, Options& options, int& exitCode);

// Whether `address` can stand for the machine's network address: 1 to kMaxNetworkAddress printable
// ASCII characters, no spaces. The player id is the MD5 of these bytes, so any such text makes one.
constexpr std::size_t kMaxNetworkAddress = 64;
bool isValidNetworkAddress(const std::string& address);
