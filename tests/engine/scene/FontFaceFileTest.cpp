#include <gtest/gtest.h>

#include "resource/MappedFile.h"
#include "scene/text/FontChain.h"
#include "scene/text/TextLayout.h"

using namespace engine;
using namespace engine::text;

// A face read through a file stream cost a seek and a 4 KB read for each of FreeType's small reads;
// the faces are read from mapped files instead, which must live exactly as long as their faces.
TEST(FontFaceFile, EveryOpenFaceReadsFromAMappedFileThatGoesWithIt) {
    FontChain::closeAllFaces();
    const std::size_t mappedBefore = MappedFile::liveCount();
    TextStyle style;
    style.fontName = "Droid Sans Fallback";
    style.fontSize = 24;
    // Latin and kana: two faces of the chain.
    TextLayout layout = layoutText("SCORE \xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0", style);
    ASSERT_TRUE(layout.hasFont);
    const std::size_t open = FontChain::openFaceCount();
    ASSERT_GE(open, 2u);
    EXPECT_EQ(MappedFile::liveCount() - mappedBefore, open);
    EXPECT_GT(renderText(layout).width, 0) << "glyphs still render from the mapped faces";

    FontChain::closeAllFaces();
    EXPECT_EQ(MappedFile::liveCount(), mappedBefore) << "a closed face leaves no mapping behind";
}

TEST(FontFaceFile, AMappedFileHoldsTheFileBytesAndAMissingOneSaysWhy) {
    std::string error;
    auto mapped = MappedFile::open(__FILE__, error);
    ASSERT_NE(mapped, nullptr) << error;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(mapped->data()), 18), "#include <gtest/gt");

    EXPECT_EQ(MappedFile::open("/nonexistent/face.ttf", error), nullptr);
    EXPECT_FALSE(error.empty());
}
