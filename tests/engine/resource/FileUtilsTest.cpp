/*
 * Tests how FileUtils turns a relative name into a file: the name is normalized and refused if it
 * leaves the root, then looked up in the search paths in order, with a host folder in front for
 * the names listed for it. The file tests write into a scratch folder and go through the shared
 * instance, so search paths and host files set by a test are state that outlives the call.
 */
#include "ResourceTestSupport.h"
#include "engine/resource/FileUtils.h"

using engine::FileUtils;
using engine::LogLevel;
using resource_test::LogRecorder;

namespace {

class FileUtilsTest : public resource_test::ScratchFolderTest {};

TEST(FileUtilsNames, ConfinementAcceptsInsideNamesAndRefusesEscapes) {
    struct Case {
        std::string name;
        bool confined;
        std::string normalized;
    };
    // Names are judged by their parts: "a/b/../../c" climbs back to the root and gives "c", while
    // "a/../../secret" climbs one step past it. Only a whole ".." part climbs, so "..hidden" is an
    // ordinary name. The NUL row needs its explicit length of 11, or the string would end at "ok".
    const Case cases[] = {
        {"xml/RankInfos.plist", true, "xml/RankInfos.plist"},
        {"a/../b.txt", true, "b.txt"},
        {"./a//b/./c.png", true, "a/b/c.png"},
        {"a/b/../../c", true, "c"},
        {"..hidden/x", true, "..hidden/x"},
        {"/etc/passwd", false, ""},
        {"../secret", false, ""},
        {"a/../../secret", false, ""},
        {"a/b/../../../secret", false, ""},
        {"..", false, ""},
        {std::string("ok\0/../../x", 11), false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileUtils::isConfinedName(c.name), c.confined) << c.name;
        EXPECT_EQ(FileUtils::normalizeName(c.name), c.normalized) << c.name;
    }
}

TEST_F(FileUtilsTest, FirstRootHoldingTheNameWins) {
    writeFile("first/shared.txt", "from first");
    writeFile("second/shared.txt", "from second");
    writeFile("second/only-second.txt", "second only");
    FileUtils* files = FileUtils::getInstance();
    // One root has a closing slash and the other has none; the full path expected below holds
    // exactly one slash either way.
    files->setSearchPaths({pathOf("first"), pathOf("second") + "/"});

    EXPECT_EQ(files->getStringFromFile("shared.txt"), "from first");
    EXPECT_EQ(files->getStringFromFile("only-second.txt"), "second only");
    EXPECT_EQ(files->fullPathForFilename("only-second.txt"), pathOf("second") + "/only-second.txt");

    // The flag puts the root in front, which turns round which shared.txt is found.
    files->addSearchPath(pathOf("second") + "/", true);
    EXPECT_EQ(files->getStringFromFile("shared.txt"), "from second");
    EXPECT_EQ(files->getSearchPaths().size(), 2u) << "re-adding a root moves it rather than doubling it";
}

TEST_F(FileUtilsTest, TheHostsFolderShadowsOnlyTheFilesTheHostWrites) {
    writeFile("assets/xml/table.xml", "shipped table");
    writeFile("assets/xml/RankInfos.plist", "shipped placeholder");
    writeFile("host/xml/table.xml", "");  // a stray, empty file in the host's folder
    writeFile("host/xml/RankInfos.plist", "the host's rank list");
    FileUtils* files = FileUtils::getInstance();
    files->setSearchPaths({pathOf("assets")});
    // The listed name is not in normal form, yet it must match a request for xml/RankInfos.plist.
    files->setHostFiles(pathOf("host"), {"xml/./RankInfos.plist"});

    EXPECT_EQ(files->getStringFromFile("xml/table.xml"), "shipped table");
    EXPECT_EQ(files->getStringFromFile("xml/RankInfos.plist"), "the host's rank list");
    std::filesystem::remove(pathOf("host/xml/RankInfos.plist"));
    EXPECT_EQ(files->getStringFromFile("xml/RankInfos.plist"), "shipped placeholder")
        << "without the host's copy the shipped file is found";
    // Takes the host folder off the shared instance again, so it does not shadow files in later
    // tests.
    files->setHostFiles("", {});
}

TEST_F(FileUtilsTest, ReadsWholeFilesWithTheirBytes) {
    // The length is given because the bytes hold a NUL, and the CR LF pair would show any
    // text-mode translation.
    std::string binary("\x89PNG\0\r\n\x1a\n", 9);
    binary += std::string(200000, 'x');
    writeFile("img/big.bin", binary);
    std::string data;
    ASSERT_TRUE(FileUtils::getInstance()->getFileData("img/./big.bin", data));
    EXPECT_EQ(data, binary);
    EXPECT_TRUE(FileUtils::getInstance()->isFileExist("img/../img/big.bin"));
}

TEST_F(FileUtilsTest, MissingFilesAndFoldersAreNotFoundQuietly) {
    writeFile("xml/present.xml", "x");
    LogRecorder log;
    std::string data = "stale";
    EXPECT_FALSE(FileUtils::getInstance()->getFileData("xml/absent.xml", data));
    // A failed read empties the output, so a caller cannot mistake old contents for the file's.
    EXPECT_TRUE(data.empty());
    EXPECT_FALSE(FileUtils::getInstance()->isFileExist("xml")) << "a folder is no file";
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(FileUtilsTest, RefusedNamesReadNothingOutsideTheRootAndWarnOnce) {
    // A file beside the root that an escaping name would reach.
    writeFile("root/inside.txt", "inside");
    writeFile("secret.txt", "secret");
    FileUtils* files = FileUtils::getInstance();
    files->setSearchPaths({pathOf("root")});
    // Climbing, absolute, climbing through a subfolder, and a NUL after the name of a file that
    // exists: cut at the NUL, the last would read inside.txt.
    for (const std::string& name : {std::string("../secret.txt"), pathOf("secret.txt"),
                                    std::string("sub/../../secret.txt"), std::string("inside.txt\0x", 12)}) {
        LogRecorder log;
        std::string data;
        EXPECT_FALSE(files->getFileData(name, data)) << name;
        EXPECT_TRUE(data.empty());
        ASSERT_EQ(log.lines().size(), 1u) << name;
        EXPECT_EQ(log.lines()[0].level, LogLevel::Warn);
        EXPECT_EQ(log.lines()[0].tag, "FileUtils");
    }
    // The folder sub does not exist, so the name must be collapsed as text before the file system
    // sees it.
    EXPECT_EQ(files->getStringFromFile("sub/../inside.txt"), "inside");
}

}  // namespace
