/*
 * Turns the command line into an Options value in two stages. CLI11 first checks each argument by
 * itself and writes it to its field; the code after the parse then handles what depends on more
 * than one source: the clock's presence, the renderer's fallback to the environment, and the
 * pairing of headless with a script. Failures print one message to standard error and give exit
 * code 2.
 */
#include "Options.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>

#include "Platform/NetWorkData.h"

// The length is tested before the bytes, so a very long text is refused without being scanned.
bool isValidNetworkAddress(const std::string& address) {
    if (address.empty() || address.size() > kMaxNetworkAddress) return false;
    // Read as unsigned, a UTF-8 byte such as 0xC3 is 195, above '~' (126), and is refused; space
    // (32) and DEL (127) fall just outside the range at either end.
    for (unsigned char c : address)
        if (c <= ' ' || c > '~') return false;
    return true;
}

// When this returns false, `options` may already be partly filled and should not be used.
bool parseOptions(int argc, char** argv, Options& options, int& exitCode) {
    CLI::App app{"Glintfall: tap groups of three or more gems of one colour before the minute runs out."};
    app.add_option("--data-dir", options.dataDir,
                   "Where the player's progress is kept (default: ~/.local/share/glintfall)");
    app.add_option("--assets", options.assetsDir, "A folder of assets searched before the built-in ones")
        ->check(CLI::ExistingDirectory);
    app.add_option("--lang", options.language, "Language of the texts: en or jp (default: the environment's)")
        ->check(CLI::IsMember({"en", "jp"}));
    app.add_option("--rank-server", options.rankServer, "Base URL of the rank server")
        ->check(CLI::Validator(
            [](const std::string& address) {
                // A CLI11 validator accepts with an empty string; any other text is the error
                // shown.
                return NetWorkData::isBaseAddress(address)
                           ? std::string()
                           : "expected an http:// or https:// address without a query, such as "
                             "http://127.0.0.1:8080/";
            },
            ""));
    // The value is not repeated in the message: it may hold bytes a terminal should not be sent.
    app.add_option("--network-address", options.networkAddress,
                   "Use this text as the machine's network address, from which the rank server's player "
                   "id is made (two players on one machine give two)")
        ->check(CLI::Validator(
            [](const std::string& address) {
                return isValidNetworkAddress(address)
                           ? std::string()
                           : "expected 1 to " + std::to_string(kMaxNetworkAddress) +
                                 " printable characters without spaces, such as 02:00:00:00:00:0a";
            },
            ""));
    app.add_option("--start", options.start,
                   "Open this scene through the loading scene instead of the launch path")
        ->check(CLI::IsMember({"menu", "game", "help"}));
    // No default is set on the option: an empty value after the parse is what sends the choice to
    // the environment.
    app.add_option("--renderer", options.renderer,
                   "What draws: auto (by cost: SDL's software renderer where GL has no GPU), sdl (SDL's "
                   "renderer, accelerated where it can be), software (SDL's software renderer) or gles2 "
                   "(OpenGL ES 2; headless on an EGL pbuffer); default: $GLINTFALL_RENDERER, else auto")
        ->check(CLI::IsMember({"auto", "sdl", "software", "gles2"}));
    app.add_option("--sandbox-store", options.sandboxStore,
                   "What the sandbox store answers to a coin purchase: bought (default), failed (as a "
                   "cancelled or refused purchase) or silent (never answers, until the game stops waiting)")
        ->check(CLI::IsMember({"bought", "failed", "silent"}));
    // Parsed into a local because the optional must stay empty when the option is absent. Presence
    // is asked of the option itself, so `--clock 0` is a real start time and not mistaken for no
    // clock.
    std::int64_t clock = 0;
    CLI::Option* clockOption =
        app.add_option("--clock", clock, "Start the simulated clock at this epoch second");
    app.add_flag("--headless", options.headless, "Run without a window (needs --script)");
    app.add_option("--script", options.script,
                   "Run the commands of this file, one a line (in the window unless --headless)")
        ->check(CLI::ExistingFile);
    try {
        // CallForHelp derives from ParseError, so its handler has to come first; otherwise
        // `--help` would be reported as an error.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        exitCode = app.exit(e);
        return false;
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "glintfall: %s\nRun 'glintfall --help' for the options.\n", e.what());
        // Replaces CLI11's own error codes, so that a bad argument exits with the same 2 as the
        // checks below.
        exitCode = 2;
        return false;
    }
    if (*clockOption) options.clock = clock;
    if (options.renderer.empty()) {
        const char* fromEnvironment = std::getenv("GLINTFALL_RENDERER");
        // A variable that is set but empty counts as unset and gives auto.
        options.renderer = fromEnvironment && *fromEnvironment ? fromEnvironment : "auto";
        // The environment's value never passed the IsMember check above, so the same four names
        // are tested again; a new renderer has to be added to both lists. With `--renderer` given,
        // the variable is not read and a bad value in it does no harm.
        if (options.renderer != "auto" && options.renderer != "sdl" && options.renderer != "software" &&
            options.renderer != "gles2") {
            std::fprintf(stderr, "glintfall: GLINTFALL_RENDERER=%s: expected auto, sdl, software or gles2\n",
                         options.renderer.c_str());
            exitCode = 2;
            return false;
        }
    }
    // Only this direction is an error: a script without --headless runs in the window.
    if (options.headless && options.script.empty()) {
        std::fprintf(stderr, "glintfall: --headless runs a script: give one with --script FILE\n");
        exitCode = 2;
        return false;
    }
    exitCode = 0;
    return true;
}
