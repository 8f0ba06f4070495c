/*
 * Runs the sprite frame cache and the texture cache against real files in a scratch folder.
 * Helpers paint a small PNG atlas and assemble frame lists as XML text; the tests load them
 * through the singletons and check lookups, reference counts, logged errors and drawn pixels. The
 * caches and the autorelease pool outlive a single test, so both fixtures empty what they filled
 * before the folder goes, or a leftover entry could answer a later lookup. Several tests also
 * clear the pool by hand, because an object it still references counts as in use and would survive
 * the removal being checked.
 */
#include <SDL.h>
#include <SDL_image.h>

#include "ResourceTestSupport.h"
#include "engine/backend/SdlRenderer.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/Texture2D.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/resource/TextureCache.h"

using engine::AutoreleasePool;
using engine::LogLevel;
using engine::Point;
using engine::Rect;
using engine::Size;
using engine::SpriteFrame;
using engine::SpriteFrameCache;
using engine::Texture2D;
using engine::TextureCache;
using resource_test::LogRecorder;

namespace {

// A 64 × 32 atlas: the left half red, the right half blue.
void writeAtlasPng(const std::string& path) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    for (int y = 0; y < 32; ++y) {
        // Rows lie pitch bytes apart, which may be more than the 64 * 4 = 256 bytes of pixels, so
        // the row address must come from pitch. RGBA32 means the byte order R, G, B, A on either
        // endianness, which is what lets p[0] be red and p[2] blue.
        auto* row = static_cast<uint8_t*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < 64; ++x) {
            uint8_t* p = row + x * 4;
            p[0] = x < 32 ? 255 : 0;
            p[1] = 0;
            p[2] = x < 32 ? 0 : 255;
            p[3] = 255;
        }
    }
    // SDL_image writes PNG data whatever the path's extension, so the fixture can store a PNG
    // under a .pvr.ccz name.
    ASSERT_EQ(IMG_SavePNG(surface, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(surface);
}

// Wraps ready-made frame entries in a complete list with its metadata. The texture name is looked
// up beside the list file. Strings are spliced in unescaped, so names must not contain XML markup.
// The futureKey entry is there to show that an unknown metadata key does not stop a list from
// loading.
std::string frameList(const std::string& texture, const std::string& frames, int format = 1) {
    return "<plist version=\"1.0\"><dict><key>metadata</key><dict>"
           "<key>format</key><integer>" +
           std::to_string(format) + "</integer><key>texture</key><string>" + texture +
           "</string><key>width</key><integer>64</integer><key>height</key><integer>32</integer>"
           "<key>futureKey</key><string>ignored</string></dict>"
           "<key>frames</key><dict>" +
           frames + "</dict></dict></plist>";
}

// Makes one entry for frameList; entries are joined by plain concatenation. The extra text lands
// inside the entry's dict, after the four required keys, which is how the tests add optional keys
// such as offsetX or plant a bad value.
std::string frame(const std::string& name, int x, int y, int width, int height,
                  const std::string& extra = "") {
    return "<key>" + name + "</key><dict><key>x</key><integer>" + std::to_string(x) +
           "</integer><key>y</key><integer>" + std::to_string(y) + "</integer><key>width</key><integer>" +
           std::to_string(width) + "</integer><key>height</key><integer>" + std::to_string(height) +
           "</integer>" + extra + "</dict>";
}

class SpriteFrameCacheTest : public resource_test::ScratchFolderTest {
protected:
    // The base SetUp has to run first, since pathOf depends on the root it creates. The plist
    // folder is made by hand because saving a PNG does not create parent folders, while writeFile
    // does.
    void SetUp() override {
        ScratchFolderTest::SetUp();
        std::filesystem::create_directories(pathOf("plist"));
        writeAtlasPng(pathOf("plist/animation1.pvr.ccz"));
        // gem_red stands for a trimmed picture: 20 x 30 pixels left of a 32 x 32 original, shifted
        // by (-3, 2). gem_blue has no optional keys and covers the whole blue half.
        writeFile(
            "plist/animation1.plist",
            frameList("animation1.pvr.ccz",
                      frame("gem_red.swf/0000", 0, 0, 20, 30,
                            "<key>offsetX</key><integer>-3</integer><key>offsetY</key><integer>2</integer>"
                            "<key>sourceWidth</key><integer>32</integer>"
                            "<key>sourceHeight</key><integer>32</integer>") +
                          frame("gem_blue.swf/0000", 32, 0, 32, 32) + frame("shared", 0, 0, 4, 4)));
        // Both lists name a frame "shared" but with different rectangles, (0, 0, 4, 4) and (40, 8,
        // 8, 8), so a test can tell which list supplied the one in the cache.
        writeFile("plist/other.plist",
                  frameList("animation1.pvr.ccz",
                            frame("shared", 40, 8, 8, 8) + frame("other_only", 32, 16, 16, 16)));
    }
    // Frames hold their atlas, so they go before the textures. The pool is cleared after both
    // caches to drop the last temporary references, and the base removes the folder at the end.
    void TearDown() override {
        SpriteFrameCache::getInstance()->removeAllSpriteFrames();
        TextureCache::getInstance()->removeAllTextures();
        AutoreleasePool::getInstance().clear();
        ScratchFolderTest::TearDown();
    }
};

TEST_F(SpriteFrameCacheTest, AFrameListAddsItsFramesOverItsAtlas) {
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    ASSERT_TRUE(frames->addSpriteFramesWithFile("plist/animation1.plist"));
    // The list was loaded without the "./", so this passes only if paths are normalised before
    // they are compared.
    EXPECT_TRUE(frames->isLoaded("plist/./animation1.plist"));

    SpriteFrame* red = frames->spriteFrameByName("gem_red.swf/0000");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->getRect(), Rect(0, 0, 20, 30));
    EXPECT_EQ(red->getOffset(), Point(-3, 2));
    EXPECT_EQ(red->getOriginalSize(), Size(32, 32));

    SpriteFrame* blue = frames->spriteFrameByName("gem_blue.swf/0000");
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(blue->getOffset(), Point(0, 0)) << "untrimmed when the optional keys are absent";
    EXPECT_EQ(blue->getOriginalSize(), Size(32, 32));

    // The atlas key is the list's own folder joined with the texture name from its metadata:
    // "plist/" plus "animation1.pvr.ccz".
    Texture2D* atlas = TextureCache::getInstance()->textureForKey("plist/animation1.pvr.ccz");
    ASSERT_NE(atlas, nullptr) << "the atlas comes from the list's folder, PNG whatever its extension";
    EXPECT_EQ(red->getTexture(), atlas);
    EXPECT_EQ(blue->getTexture(), atlas);
    // x = 40 lies in the right half (32 and up), so blue here shows that the file was really
    // decoded, with its channels in the right order.
    EXPECT_EQ(atlas->pixelAt(40, 10), engine::Color4B(0, 0, 255, 255));
    EXPECT_EQ(frames->spriteFrameByName("gem_red.swf/0001"), nullptr);
}

// The first list brings three frames and the second two, one of them replacing "shared"; with the
// manual frame that makes five. Removing the first list takes two away, removing the second takes
// two more, and the manual frame is left.
TEST_F(SpriteFrameCacheTest, RemovingAListRemovesExactlyTheFramesItStillOwns) {
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    ASSERT_TRUE(frames->addSpriteFramesWithFile("plist/animation1.plist"));
    ASSERT_TRUE(frames->addSpriteFramesWithFile("plist/other.plist"));
    EXPECT_EQ(frames->spriteFrameByName("shared")->getRect(), Rect(40, 8, 8, 8)) << "the later list replaces";
    // This frame comes from no list, so no list's removal may take it along. The pool is not
    // cleared in this test, which keeps the raw pointer good for the comparison further down.
    SpriteFrame* manual = SpriteFrame::create(
        TextureCache::getInstance()->textureForKey("plist/animation1.pvr.ccz"), Rect(1, 1, 2, 2));
    frames->addSpriteFrame(manual, "manual");

    frames->removeSpriteFramesFromFile("plist/animation1.plist");
    EXPECT_FALSE(frames->isLoaded("plist/animation1.plist"));
    EXPECT_EQ(frames->spriteFrameByName("gem_red.swf/0000"), nullptr);
    EXPECT_EQ(frames->spriteFrameByName("gem_blue.swf/0000"), nullptr);
    ASSERT_NE(frames->spriteFrameByName("shared"), nullptr) << "it belongs to the list that replaced it";
    EXPECT_NE(frames->spriteFrameByName("other_only"), nullptr);
    EXPECT_EQ(frames->spriteFrameByName("manual"), manual);

    frames->removeSpriteFramesFromFile("plist/other.plist");
    EXPECT_EQ(frames->getSpriteFrameCount(), 1u);
}

TEST_F(SpriteFrameCacheTest, RemovingTheLastListFreesItsAtlasUnlessSomeoneHoldsIt) {
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    TextureCache* textures = TextureCache::getInstance();
    ASSERT_TRUE(frames->addSpriteFramesWithFile("plist/animation1.plist"));
    AutoreleasePool::getInstance().clear();  // a frame's first reference is the pool's until the frame ends
    // This reference stands for a sprite on screen. It keeps the frame alive after the cache drops
    // it, and the frame in turn keeps the atlas.
    engine::RefPtr<SpriteFrame> onScreen = frames->spriteFrameByName("gem_blue.swf/0000");
    frames->removeSpriteFramesFromFile("plist/animation1.plist");
    EXPECT_NE(textures->textureForKey("plist/animation1.pvr.ccz"), nullptr)
        << "a frame in use keeps its atlas";

    ASSERT_TRUE(frames->addSpriteFramesWithFile("plist/other.plist"));
    AutoreleasePool::getInstance().clear();
    // Letting go before the list is removed matters: afterwards only the texture cache holds the
    // atlas, so its survival is down to which list loaded it and not to a forgotten reference.
    onScreen.reset();
    frames->removeSpriteFramesFromFile("plist/other.plist");
    EXPECT_NE(textures->textureForKey("plist/animation1.pvr.ccz"), nullptr)
        << "this list found the atlas already cached: it is not its to free";
    // The sweep drops textures that nobody but the cache references, whoever loaded them. It also
    // leaves the cache empty for the next step.
    textures->removeUnusedTextures();
    EXPECT_EQ(textures->textureForKey("plist/animation1.pvr.ccz"), nullptr);

    // This time the list loads the atlas itself and no frame is held outside, so removing the list
    // must free the atlas without a sweep.
    ASSERT_TRUE(frames->addSpriteFramesWithFile("plist/animation1.plist"));
    AutoreleasePool::getInstance().clear();
    frames->removeSpriteFramesFromFile("plist/animation1.plist");
    EXPECT_EQ(textures->textureForKey("plist/animation1.pvr.ccz"), nullptr);
}

TEST_F(SpriteFrameCacheTest, AListThatFailsToReadChangesNothing) {
    writeFile("plist/not-a-picture.png", "definitely not a PNG");
    // Each pair is a label and the text of the list; empty text means no file is written. "outside
    // the atlas" puts a good frame before one that ends at 60 + 8 = 68 in a 64 wide atlas, so a
    // reader that added frames as it went would leave "a" behind. The values of 1e30 are far
    // beyond what an int can hold, and "../../" from the plist folder climbs above the search
    // root.
    const std::pair<const char*, std::string> cases[] = {
        {"absent", ""},
        {"malformed", "<plist><dict>"},
        {"format 2", frameList("animation1.pvr.ccz", frame("a", 0, 0, 4, 4), 2)},
        {"no frames dict",
         "<plist><dict><key>metadata</key><dict><key>format</key><integer>1</integer>"
         "<key>texture</key><string>animation1.pvr.ccz</string></dict></dict></plist>"},
        {"missing atlas", frameList("absent.pvr.ccz", frame("a", 0, 0, 4, 4))},
        {"undecodable atlas", frameList("not-a-picture.png", frame("a", 0, 0, 4, 4))},
        {"escaping atlas", frameList("../../animation1.pvr.ccz", frame("a", 0, 0, 4, 4))},
        {"absolute atlas", frameList(pathOf("plist/animation1.pvr.ccz"), frame("a", 0, 0, 4, 4))},
        {"outside the atlas",
         frameList("animation1.pvr.ccz", frame("a", 0, 0, 4, 4) + frame("b", 60, 0, 8, 8))},
        {"empty rectangle", frameList("animation1.pvr.ccz", frame("b", 0, 0, 0, 8))},
        {"no width", frameList("animation1.pvr.ccz",
                               "<key>b</key><dict><key>x</key><integer>0</integer>"
                               "<key>y</key><integer>0</integer>"
                               "<key>height</key><integer>3</integer></dict>")},
        {"a huge source size",
         frameList("animation1.pvr.ccz", frame("b", 0, 0, 4, 4, "<key>sourceWidth</key><real>1e30</real>"))},
        {"a huge offset",
         frameList("animation1.pvr.ccz", frame("b", 0, 0, 4, 4, "<key>offsetX</key><real>-1e30</real>"))},
        {"text width",
         frameList("animation1.pvr.ccz", frame("b", 0, 0, 4, 4, "<key>sourceWidth</key><string>9</string>"))},
    };
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    TextureCache* textures = TextureCache::getInstance();
    // A good list goes in first, so the counts start at two frames and one texture, and a failure
    // that threw away existing entries would show as clearly as one that left new ones.
    ASSERT_TRUE(frames->addSpriteFramesWithFile("plist/other.plist"));
    for (const auto& [label, content] : cases) {
        if (!content.empty()) writeFile("plist/bad.plist", content);
        const size_t frameCount = frames->getSpriteFrameCount();
        const size_t textureCount = textures->getTextureCount();
        // A new recorder for every case keeps an error logged by one list from satisfying the
        // check of the next.
        LogRecorder log;
        EXPECT_FALSE(frames->addSpriteFramesWithFile("plist/bad.plist")) << label;
        EXPECT_FALSE(frames->isLoaded("plist/bad.plist")) << label;
        EXPECT_EQ(frames->getSpriteFrameCount(), frameCount) << label;
        EXPECT_EQ(frames->spriteFrameByName("a"), nullptr) << label;
        EXPECT_EQ(textures->getTextureCount(), textureCount) << label;
        EXPECT_GE(log.count(LogLevel::Error), 1u) << label;
        // Clears the way for the next case. Removing a file that does not exist is no error, so
        // the absent case passes through here too.
        std::filesystem::remove(pathOf("plist/bad.plist"));
    }
}

TEST_F(SpriteFrameCacheTest, AListIsReadOnceUntilOneOfItsFramesGoes) {
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    ASSERT_TRUE(frames->addSpriteFramesWithFile("plist/animation1.plist"));
    // Leaves the cache as the only owner of the frames, so that the sweep below can tell the held
    // frame from the unused ones.
    AutoreleasePool::getInstance().clear();
    // With the file gone, the next load can succeed only from what is in memory.
    std::filesystem::remove(pathOf("plist/animation1.plist"));
    EXPECT_TRUE(frames->addSpriteFramesWithFile("plist/animation1.plist"))
        << "already loaded: not read again";

    engine::RefPtr<SpriteFrame> held = frames->spriteFrameByName("gem_red.swf/0000");
    // gem_red has two references, the cache's and held, and stays. gem_blue and "shared" have only
    // the cache's and go.
    frames->removeUnusedSpriteFrames();
    EXPECT_EQ(frames->spriteFrameByName("gem_red.swf/0000"), held.get());
    EXPECT_EQ(frames->spriteFrameByName("gem_blue.swf/0000"), nullptr);
    EXPECT_FALSE(frames->isLoaded("plist/animation1.plist")) << "a list missing frames is read again";

    // Removal by name works even on a frame in use: its count drops from two to one and held keeps
    // the object valid.
    frames->removeSpriteFrameByName("gem_red.swf/0000");
    EXPECT_EQ(frames->spriteFrameByName("gem_red.swf/0000"), nullptr);
    EXPECT_EQ(held->getReferenceCount(), 1u) << "the cache let go of its reference";
}

class TextureCacheTest : public resource_test::ScratchFolderTest {
protected:
    // These tests load no frame lists, so only the textures and the pool need emptying before the
    // folder is removed.
    void TearDown() override {
        TextureCache::getInstance()->removeAllTextures();
        AutoreleasePool::getInstance().clear();
        ScratchFolderTest::TearDown();
    }
};

TEST_F(TextureCacheTest, AMissingOrBrokenPictureGivesNullAndOneError) {
    writeFile("img/broken.png", "\x89PNG but not really");
    for (const char* name : {"img/absent.png", "img/broken.png"}) {
        LogRecorder log;
        EXPECT_EQ(TextureCache::getInstance()->addImage(name), nullptr) << name;
        // Exactly one error, so a failure must not be reported again on its way up through the
        // callers.
        EXPECT_EQ(log.count(LogLevel::Error), 1u) << name;
        EXPECT_EQ(TextureCache::getInstance()->textureForKey(name), nullptr);
    }
}

TEST_F(TextureCacheTest, APictureClaimingHugeSidesIsRefusedBeforeItIsDecoded) {
    // A PNG signature and an IHDR claiming 100000 x 100000; a JPEG whose frame claims 60000 x 60000.
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\x00\x01\x86\xa0\x00\x01\x86\xa0\x08\x06\0\0\0", 29);
    // The lengths are given because the bytes contain zeros, at which a plain C string would end.
    // Both sides are 0xea60, which is 60000.
    std::string jpeg("\xff\xd8\xff\xe0\x00\x04\0\0\xff\xc0\x00\x11\x08\xea\x60\xea\x60\x03", 18);
    // The frame segment's length field sits at byte 10 and claims 17 bytes, so the segment ends at
    // byte 27. The padding brings the data to 38 bytes, so the segment is complete and its size is
    // the thing to refuse.
    jpeg += std::string(20, '\0');
    for (const std::string& bytes : {png, jpeg}) {
        LogRecorder log;
        EXPECT_EQ(Texture2D::createWithImageData(bytes, "huge"), nullptr);
        ASSERT_EQ(log.count(LogLevel::Error), 1u);
        // The word "claims" ties the refusal to the check of the header's size; an error from the
        // decoder would not prove that decoding was avoided.
        EXPECT_NE(log.lines()[0].message.find("claims"), std::string::npos) << log.lines()[0].message;
    }
    EXPECT_EQ(Texture2D::createWithRGBA(nullptr, Texture2D::kMaxSide + 1, 1), nullptr);
}

TEST_F(TextureCacheTest, AJpegFrameHeaderBehindDamagedSegmentsIsStillHeldToTheLargestSide) {
    // libjpeg skips stray bytes between segments and reads an APP0 of length 0 as empty, so the frame
    // header it finds behind them is the one that sizes the picture: here 16 × 9000.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    // A memory stream cannot grow, so the buffer is made far larger than a 16 x 16 JPEG needs and
    // cut to the written length afterwards.
    std::string jpeg(16384, '\0');
    SDL_RWops* out = SDL_RWFromMem(jpeg.data(), static_cast<int>(jpeg.size()));
    // The 0 leaves the stream open after saving, because its position is still needed to learn how
    // many bytes were written.
    ASSERT_EQ(IMG_SaveJPG_RW(surface, out, 0, 90), 0) << IMG_GetError();
    jpeg.resize(static_cast<size_t>(SDL_RWtell(out)));
    SDL_RWclose(out);
    SDL_FreeSurface(surface);
    // FF C0 marks the frame header of a baseline JPEG.
    const size_t frame = jpeg.find("\xff\xc0");
    ASSERT_NE(frame, std::string::npos);
    // Marker (2 bytes), length (2) and precision (1) come before the height, hence + 5. 0x2328 is
    // 9000; the width behind it stays 16.
    jpeg.replace(frame + 5, 2, "\x23\x28");  // height 9000
    struct Damage {
        const char* name;
        size_t at;
        std::string bytes;
    };
    // Both offsets refer to the undamaged bytes, and each round works on its own copy. Offset 2 is
    // just behind the start-of-image marker; the stray text goes right in front of the frame
    // marker.
    const Damage damages[] = {{"stray bytes", frame, "stray"},
                              {"an empty APP0", 2, std::string("\xff\xe0\x00\x00", 4)}};
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        std::string damaged = jpeg;
        damaged.insert(damage.at, damage.bytes);
        LogRecorder log;
        EXPECT_EQ(Texture2D::createWithImageData(damaged, "damaged"), nullptr);
        ASSERT_EQ(log.count(LogLevel::Error), 1u);
        // The exact numbers matter: they show that the check got past the damage to the real frame
        // header.
        EXPECT_NE(log.lines()[0].message.find("claims 16 x 9000"), std::string::npos)
            << log.lines()[0].message;
        EXPECT_EQ(Texture2D::createDeferred(damaged, "img/damaged.jpg"), nullptr)
            << "the deferred header reads it too";
    }
}

TEST_F(TextureCacheTest, OnlyPngAndJpegBytesAreDecoded) {
    // Pictures SDL_image reads but the game never ships: their sizes pass no header check of ours.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    std::string bmp(1024, '\0');
    SDL_RWops* out = SDL_RWFromMem(bmp.data(), static_cast<int>(bmp.size()));
    ASSERT_EQ(SDL_SaveBMP_RW(surface, out, 0), 0) << SDL_GetError();
    bmp.resize(static_cast<size_t>(SDL_RWtell(out)));
    SDL_RWclose(out);
    SDL_FreeSurface(surface);
    // The explicit length keeps the zero bytes inside the literal.
    const std::string gif(
        "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01"
        "\x00\x00\x02\x02\x44\x01\x00;",
        35);
    const std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"2\" height=\"2\"><rect width=\"2\" "
        "height=\"2\"/></svg>";
    for (const std::string& bytes : {bmp, gif, svg}) {
        LogRecorder log;
        EXPECT_EQ(Texture2D::createWithImageData(bytes, "other"), nullptr) << bytes.substr(0, 6);
        EXPECT_EQ(log.count(LogLevel::Error), 1u) << bytes.substr(0, 6);
        // A failed EXPECT does not stop the test, so the empty case must be skipped before the
        // first line is read.
        if (!log.lines().empty()) {
            EXPECT_NE(log.lines()[0].message.find("neither PNG nor JPEG"), std::string::npos)
                << log.lines()[0].message;
        }
    }
}

TEST_F(TextureCacheTest, APngWhoseChunksRunPastItsEndIsRefusedBeforeItIsDecoded) {
    // Behind a chunk that claims more bytes than the file has, SDL_image's reader lets libpng read on
    // from its stale buffer: such a file can hang the loader for good.
    writeAtlasPng(pathOf("whole.png"));
    std::string whole;
    ASSERT_TRUE(engine::FileUtils::getInstance()->getFileData("whole.png", whole));
    // The signature and IHDR take 8 + 25 = 33 bytes and the smallest possible chunk another 12,
    // which makes 45. Above that, the offsets used below lie inside the file.
    ASSERT_GT(whole.size(), 45u);
    std::string hugeIdat = whole;  // the first chunk after IHDR (at 33) claims almost 2 GB
    // A chunk starts with its length as four big-endian bytes, so this replaces only the length
    // and leaves the chunk's type and data alone.
    hugeIdat.replace(33, 4, std::string("\x7f\xff\xff\x00", 4));
    // Cutting 20 bytes removes the 12-byte IEND chunk and the last 8 bytes of the chunk before it.
    // The second case stops right after IHDR, where the next chunk should begin.
    const std::string cases[] = {whole.substr(0, whole.size() - 20), whole.substr(0, 33), hugeIdat};
    for (const std::string& bytes : cases) {
        LogRecorder log;
        EXPECT_EQ(Texture2D::createWithImageData(bytes, "truncated"), nullptr) << bytes.size();
        EXPECT_EQ(log.count(LogLevel::Error), 1u) << bytes.size();
        if (!log.lines().empty()) {
            EXPECT_NE(log.lines()[0].message.find("runs past its end"), std::string::npos)
                << log.lines()[0].message;
        }
    }
    // The control case: without it, a check that refused every PNG would pass the loop above.
    EXPECT_NE(Texture2D::createWithImageData(whole, "whole"), nullptr) << "the whole file still reads";
}

TEST_F(TextureCacheTest, APictureThatFailedIsReportedOnceUntilTheCacheIsEmptied) {
    writeFile("img/broken.png", "\x89PNG but not really");
    TextureCache* textures = TextureCache::getInstance();
    for (const char* name : {"img/absent.png", "img/broken.png"}) {
        // The first request happens before the recorder exists, so its one expected error stays
        // out of the count.
        EXPECT_EQ(textures->addImage(name), nullptr) << name;
        LogRecorder log;
        // Every scene that shows the picture asks for it again.
        EXPECT_EQ(textures->addImage(name), nullptr) << name;
        // name + 4 skips "img/", giving for example "img/./absent.png". The failure must be
        // remembered under the normalised path, or another spelling would report it again.
        EXPECT_EQ(textures->addImage(std::string("img/./") + (name + 4)), nullptr) << name;
        EXPECT_EQ(log.count(LogLevel::Error), 0u) << name;
    }
    textures->removeAllTextures();
    std::filesystem::create_directories(pathOf("img"));
    // The broken file is replaced by a good one, so the next request succeeds only if the
    // remembered failure was forgotten along with the textures.
    writeAtlasPng(pathOf("img/broken.png"));
    EXPECT_NE(textures->addImage("img/broken.png"), nullptr) << "tried again once the cache was emptied";
    LogRecorder log;
    EXPECT_EQ(textures->addImage("img/absent.png"), nullptr);
    EXPECT_EQ(log.count(LogLevel::Error), 1u) << "reported again once the cache was emptied";
}

TEST_F(TextureCacheTest, APictureIsDecodedOnceAndDroppedWhenUnused) {
    std::filesystem::create_directories(pathOf("img"));
    writeAtlasPng(pathOf("img/atlas.png"));
    TextureCache* textures = TextureCache::getInstance();
    Texture2D* texture = textures->addImage("img/atlas.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 64);
    EXPECT_EQ(textures->addImage("img/./atlas.png"), texture);
    EXPECT_EQ(textures->textureForKey("img/atlas.png"), texture);
    // Drops the pool's reference; otherwise the second sweep below would still find the texture in
    // use.
    AutoreleasePool::getInstance().clear();

    engine::RefPtr<Texture2D> held = texture;
    textures->removeUnusedTextures();
    EXPECT_EQ(textures->textureForKey("img/atlas.png"), texture);
    held.reset();
    textures->removeUnusedTextures();
    EXPECT_EQ(textures->textureForKey("img/atlas.png"), nullptr);

    Texture2D* again = textures->addImage("img/atlas.png");
    ASSERT_NE(again, nullptr);
    // The pool still references this texture, yet the cache's count falls to zero: removing a
    // texture drops the entry whether or not it is in use elsewhere.
    textures->removeTexture(again);
    EXPECT_EQ(textures->getTextureCount(), 0u);
}

}  // namespace

TEST_F(TextureCacheTest, ADeferredPictureKnowsItsSizeAtOnceAndDecodesOnItsFirstDraw) {
    std::filesystem::create_directories(pathOf("img"));
    writeAtlasPng(pathOf("img/atlas.png"));
    // These 24 bytes stop right after the width and height, both 16: enough to learn the size,
    // with nothing to decode.
    writeFile("img/broken.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x10\0\0\0\x10", 24));
    TextureCache* textures = TextureCache::getInstance();
    textures->setDeferDecoding(true);
    Texture2D* atlas = textures->addImage("img/atlas.png");
    Texture2D* broken = textures->addImage("img/broken.png");  // its header is all it has
    // The cache is shared by the tests, so the switch goes back before the first ASSERT, which
    // would leave the test on failure.
    textures->setDeferDecoding(false);
    ASSERT_NE(atlas, nullptr);
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(atlas->getContentSize(), Size(64, 32));
    EXPECT_TRUE(atlas->isDeferred());
    EXPECT_FALSE(atlas->hasPixels());
    EXPECT_EQ(textures->getDeferredCount(), 2u);

    // The target has the atlas's own size, so the draw below is one to one and a pixel read back
    // at x matches column x of the atlas.
    auto renderer = engine::SdlRenderer::createOffscreen(64, 32);
    ASSERT_NE(renderer, nullptr);
    renderer->prepare(*atlas);  // ahead of time it stays deferred
    EXPECT_TRUE(atlas->isDeferred());
    renderer->clear(engine::Color4B(0, 0, 0, 255));
    renderer->drawTexture(*atlas, Rect(0, 0, 64, 32), engine::Quad{{0, 0}, {64, 0}, {0, 32}, {64, 32}},
                          engine::Color4B(255, 255, 255, 255));
    // Drawing is what decodes: the same texture was still deferred after prepare. Red at x = 10
    // and blue at x = 50 then show that both halves arrived.
    EXPECT_FALSE(atlas->isDeferred());
    EXPECT_EQ(renderer->readPixel(10, 10), engine::Color4B(255, 0, 0, 255));
    EXPECT_EQ(renderer->readPixel(50, 10), engine::Color4B(0, 0, 255, 255));

    // A picture that only looked whole is reported when it is first drawn, and draws nothing.
    LogRecorder log;
    // Two draws but one error, so the failure must be remembered by the first draw and not logged
    // again on each frame.
    for (int frame = 0; frame < 2; ++frame)
        renderer->drawTexture(*broken, Rect(0, 0, 16, 16), engine::Quad{{0, 0}, {16, 0}, {0, 16}, {16, 16}},
                              engine::Color4B(255, 255, 255, 255));
    EXPECT_EQ(log.count(LogLevel::Error), 1u);
    // This pixel is still the red of the atlas's left half, so the failed draws have not painted
    // over it.
    EXPECT_EQ(renderer->readPixel(5, 28), engine::Color4B(255, 0, 0, 255));
    // Only the atlas has left the count; the broken picture stays deferred, without pixels.
    EXPECT_EQ(textures->getDeferredCount(), 1u);
    EXPECT_FALSE(broken->hasPixels());
}
