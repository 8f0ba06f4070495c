#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// Resident anonymous memory of this process, in kB.
long residentAnonKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("RssAnon:", 0) == 0) return std::stol(line.substr(8));
    return -1;
}

// Allocates and touches `bytes`; the compiler may not drop a block whose pages it writes.
void* touchedBlock(std::size_t bytes) {
    void* block = std::malloc(bytes);
    std::memset(block, 1, bytes);
    asm volatile("" : : "r"(block) : "memory");
    return block;
}

// Under a sanitizer the allocator is the sanitizer's own, which keeps freed blocks in quarantine:
// what these tests measure is glibc's.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define GLINTFALL_SANITIZED_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define GLINTFALL_SANITIZED_ALLOCATOR 1
#endif

void skipUnderSanitizer() {
#if defined(GLINTFALL_SANITIZED_ALLOCATOR)
    GTEST_SKIP() << "the sanitizer's allocator stands in for glibc's";
#endif
}

struct BareApplication : Application {
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

}  // namespace

// A window's renderer copies each decoded picture and frees it at once. glibc would take the size
// of the first large block freed as its new mmap threshold and keep the next pictures' pages in the
// heap; with an application running, a large block freed is memory handed back.
TEST(FreedMemory, LargeBlocksFreedWhileAnApplicationRunsLeaveTheResidentMemory) {
    skipUnderSanitizer();
    if (testing::Test::IsSkipped()) return;
    BareApplication application;
    std::free(touchedBlock(8 << 20));  // a background picture's size, freed first
    constexpr std::size_t kBlock = 512 * 1024;
    std::vector<void*> blocks;
    for (int i = 0; i < 24; ++i) blocks.push_back(touchedBlock(kBlock));
    void* above = touchedBlock(64);  // keeps the heap's top above whatever came from the heap
    const long before = residentAnonKb();
    for (void* block : blocks) std::free(block);
    const long after = residentAnonKb();
    std::free(above);
    EXPECT_GE(before - after, 10 * 1024)
        << "12 MB freed; resident before " << before << " kB, after " << after;
}

// Blocks below the mmap threshold (labels' pictures, layouts, a scene's nodes) stay in the heap
// when freed, between blocks still in use. A scene replacement hands their pages back.
TEST(FreedMemory, AReplacedSceneLeavesNoFreedPagesBehindInTheHeap) {
    skipUnderSanitizer();
    if (testing::Test::IsSkipped()) return;
    Director* director = Director::getInstance();
    director->runWithScene(Scene::create());
    director->stepFrame(1.0f / 60);
    // Every other block is freed: each hole lies between two blocks in use, so none can merge into
    // the heap's top, where glibc would return it by itself.
    std::vector<void*> blocks;
    for (int i = 0; i < 200; ++i) blocks.push_back(touchedBlock(64 * 1024));
    for (std::size_t i = 0; i < blocks.size(); i += 2) std::free(blocks[i]);
    const long afterFree = residentAnonKb();
    director->replaceScene(Scene::create());
    director->stepFrame(1.0f / 60);
    const long afterReplace = residentAnonKb();
    for (std::size_t i = 1; i < blocks.size(); i += 2) std::free(blocks[i]);
    director->reset();
    EXPECT_GE(afterFree - afterReplace, 4 * 1024)
        << "6.4 MB of freed heap blocks; resident after the frees " << afterFree
        << " kB, after the replacement " << afterReplace;
}
