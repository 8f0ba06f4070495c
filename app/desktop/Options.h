#pragma once
// The desktop program's command line.
#include <cstdint>
#include <optional>
#include <string>

struct Options {
    std::string dataDir;                // empty: the platform's per-user data folder
    std::string assetsDir;              // empty: the assets the build made and the source tree's
    std::string language;               // "en", "jp"; empty: the environment's
    std::string rankServer;             // empty: the built-in setting
    std::string start;                  // "", "menu", "game", "help"
    std::optional<std::int64_t> clock;  // epoch seconds the simulated clock starts at
    std::string renderer;               // "auto", "sdl", "software", "gles2"
    bool headless = false;
    std::string script;
};

// Parses argv. On `--help` prints the usage and returns 0 through `exitCode`; on an error prints a
// clear message and sets `exitCode` to 2. Returns whether the program should go on.
bool parseOptions(int argc, char** argv, Options& options, int& exitCode);
