// The program's asset lookup against real folder trees: an installed prefix, a build tree's marker,
// and the ways either can be missing or broken.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "AssetRoots.h"

namespace fs = std::filesystem;

namespace {

// Gives each test its own new folder tree on the real file system, so one test's folders and
// markers cannot reach another's. Tests name their folders relative to m_top.
class AssetRootsTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so it needs this writable string, and
        // m_top takes the path only once the folder exists.
        std::string pattern = (fs::temp_directory_path() / "asset-roots-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_top = pattern;
    }
    void TearDown() override { fs::remove_all(m_top); }

    // Makes missing parents too and accepts a folder that is already there, so calls may share a
    // prefix in any order.
    fs::path folder(const std::string& relative) {
        fs::create_directories(m_top / relative);
        return m_top / relative;
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // find() reads it. The program folder has to exist first.
    void writeMarker(const fs::path& programDir, const std::string& text) {
        std::ofstream(programDir / AssetRoots::kMarkerFile) << text;
    }
    std::string path(const std::string& relative) const { return (m_top / relative).string(); }

    fs::path m_top;
};

TEST_F(AssetRootsTest, InstalledProgramReadsTheShareFolderBesideItsBin) {
    fs::path bin = folder("prefix/bin");
    folder("prefix/share/glintfall");
    AssetRoots roots;
    ASSERT_TRUE(roots.find(bin)) << roots.error();
    EXPECT_EQ(roots.roots(), std::vector<std::string>{path("prefix/share/glintfall")});
}

TEST_F(AssetRootsTest, InstalledLayoutWinsOverAMarkerBesideTheProgram) {
    fs::path bin = folder("prefix/bin");
    folder("prefix/share/glintfall");
    folder("elsewhere");
    // From prefix/bin this leads to the existing "elsewhere" folder. The marker is usable, and
    // only the order of preference keeps its folder out of the result.
    writeMarker(bin, "../../elsewhere\n");
    AssetRoots roots;
    ASSERT_TRUE(roots.find(bin)) << roots.error();
    EXPECT_EQ(roots.roots(), std::vector<std::string>{path("prefix/share/glintfall")});
}

TEST_F(AssetRootsTest, BuildTreeProgramReadsTheMarkersFoldersInOrder) {
    fs::path program = folder("source/build/app/desktop");
    folder("source/build/generated-assets");
    folder("source/assets");
    // Counted from source/build/app/desktop, two steps up give source/build/generated-assets and
    // three give source/assets. The comment, the blank line, the outer spaces and the carriage
    // return must all drop away.
    writeMarker(program, "# generated first\n../../generated-assets\n\n  ../../../assets  \r\n");
    AssetRoots roots;
    ASSERT_TRUE(roots.find(program)) << roots.error();
    EXPECT_EQ(roots.roots(),
              (std::vector<std::string>{path("source/build/generated-assets"), path("source/assets")}));
}

TEST_F(AssetRootsTest, MovedBuildTreeStillFindsItsFoldersThroughTheRelativeMarker) {
    fs::path program = folder("old/build/app/desktop");
    folder("old/build/generated-assets");
    writeMarker(program, "../../generated-assets\n");
    // The marker is written before the move, so a lookup that held on to the old location would
    // fail here.
    fs::rename(m_top / "old", m_top / "new");
    AssetRoots roots;
    ASSERT_TRUE(roots.find(m_top / "new/build/app/desktop")) << roots.error();
    EXPECT_EQ(roots.roots(), std::vector<std::string>{path("new/build/generated-assets")});
}

TEST_F(AssetRootsTest, FailsSayingWhereItLooked) {
    struct Case {
        const char* name;
        const char* marker;  // null: no marker file
        std::vector<std::string> said;
    };
    const Case cases[] = {
        {"nothing beside the program", nullptr, {"share/glintfall", AssetRoots::kMarkerFile}},
        {"a marker naming a missing folder",
         "../present\n../missing\n",
         {std::string(AssetRoots::kMarkerFile) + ":2:", "missing is not a folder"}},
        {"a marker naming nothing", "# only a comment\n\n", {"names no folder"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from an empty tree, so an earlier row's marker cannot answer for a later
        // one.
        fs::remove_all(m_top / "tree");
        fs::path program = folder("tree/bin");
        folder("tree/present");
        if (c.marker) writeMarker(program, c.marker);
        AssetRoots roots;
        EXPECT_FALSE(roots.find(program));
        // Holds for the second row as well: the good "../present" must not remain as a partial
        // result.
        EXPECT_TRUE(roots.roots().empty());
        for (const std::string& text : c.said)
            EXPECT_NE(roots.error().find(text), std::string::npos) << roots.error();
    }
}

TEST_F(AssetRootsTest, ProgramDirectoryIsTheFolderOfTheRunningBinary) {
    // The argument names no folder, so the answer has to be absolute and really hold this binary.
    const fs::path dir = AssetRoots::programDirectory("not-a-path");
    ASSERT_TRUE(dir.is_absolute()) << dir;
    // This test binary is the running program, built beside its CMake folder's other outputs.
    EXPECT_TRUE(fs::exists(dir / "asset_roots_tests")) << dir;
}

}  // namespace
