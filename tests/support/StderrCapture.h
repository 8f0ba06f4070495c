#pragma once
// What a piece of code writes to standard error (file descriptor 2, so libraries' own output too).
#include <unistd.h>

#include <cstdio>
#include <string>

namespace test_support {

template <typename Body>
std::string stderrOf(Body body) {
    std::fflush(stderr);
    std::FILE* capture = std::tmpfile();
    if (!capture) return "(standard error could not be captured)";
    int saved = dup(2);
    dup2(fileno(capture), 2);
    body();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::string text;
    std::rewind(capture);
    for (int c; (c = std::fgetc(capture)) != EOF;) text += char(c);
    std::fclose(capture);
    return text;
}

}  // namespace test_support
