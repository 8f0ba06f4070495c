#include <elf.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/SharedLibrary.h"
#include "net/CurlLibrary.h"

using namespace engine;

namespace {

// The libraries a program's ELF file asks the loader for at start (its DT_NEEDED entries).
std::vector<std::string> neededLibraries(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> needed;
    if (bytes.size() < sizeof(Elf64_Ehdr)) return needed;
    const auto* header = reinterpret_cast<const Elf64_Ehdr*>(bytes.data());
    const auto* sections = reinterpret_cast<const Elf64_Shdr*>(bytes.data() + header->e_shoff);
    for (int i = 0; i < header->e_shnum; ++i) {
        if (sections[i].sh_type != SHT_DYNAMIC) continue;
        const char* strings = bytes.data() + sections[sections[i].sh_link].sh_offset;
        const auto* entry = reinterpret_cast<const Elf64_Dyn*>(bytes.data() + sections[i].sh_offset);
        for (; entry->d_tag != DT_NULL; ++entry)
            if (entry->d_tag == DT_NEEDED) needed.emplace_back(strings + entry->d_un.d_val);
    }
    return needed;
}

}  // namespace

// libcurl serves few launches; linked, it and the ~25 libraries behind it were mapped and bound at every
// launch. A program built on the engine opens it when it first needs it, and digests MD5 itself.
TEST(LibrariesOpenedWhenNeeded, AProgramOnTheEngineIsNotLinkedAgainstTheHttpOrDigestLibraries) {
    const std::vector<std::string> needed = neededLibraries("/proc/self/exe");
    ASSERT_FALSE(needed.empty()) << "no dynamic section read";
    for (const std::string& library : needed) {
        EXPECT_NE(library.rfind("libcurl", 0), 0u) << library;
        EXPECT_NE(library.rfind("libcrypto", 0), 0u) << library;
    }
}

TEST(LibrariesOpenedWhenNeeded, TheHttpLibraryOpensWithEveryFunctionTheClientCalls) {
    const CurlLibrary* curl = CurlLibrary::get();
    ASSERT_NE(curl, nullptr) << CurlLibrary::soname() << " did not load";
    EXPECT_TRUE(SharedLibrary::isLoaded(CurlLibrary::soname()));
    EXPECT_STREQ(curl->easyStrerror(CURLE_OK), "No error");
}

TEST(LibrariesOpenedWhenNeeded, AMissingLibraryOrSymbolIsReportedNotFatal) {
    std::string error;
    EXPECT_EQ(SharedLibrary::open("libglintfall-no-such-library.so.9", error), nullptr);
    EXPECT_NE(error.find("libglintfall-no-such-library"), std::string::npos) << error;
    EXPECT_FALSE(SharedLibrary::isLoaded("libglintfall-no-such-library.so.9"));
    auto libm = SharedLibrary::open("libm.so.6", error);
    ASSERT_NE(libm, nullptr) << error;
    EXPECT_EQ(libm->symbol("no_such_function_here", error), nullptr);
    EXPECT_NE(error.find("no_such_function_here"), std::string::npos) << error;
}
