/*
 * Covers the helpers that classify content by file name or folder, compare timestamps, search
 * folders and read asset links. Name and link checks run on strings alone, while the folder and
 * update checks create real files below the fixture's container. The expiry test freezes the
 * shared clock, which is why this fixture has a TearDown of its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Zova/foundation/NUVCommonContent.hpp"
#include "tests/Zova/foundation/FoundationTestSupport.hpp"

namespace {

using zova::NUVCommonContent;

class NUVCommonContentTest : public zovatest::FoundationTest {
protected:
    void TearDown() override {
        // The clock is shared by the whole process, so a manual time left in place would carry
        // over into later tests.
        platform::Clock::shared().useSystemTime();
        FoundationTest::TearDown();
    }
    std::string folder(const std::string& name) {
        std::string path = containerPath() + "/" + name;
        EXPECT_TRUE(platform::FileManager::defaultManager().createDirectory(path, true));
        return path;
    }
    // One byte is enough, since the tests that use these files look at names, places and dates,
    // not at what is inside.
    static void touch(const std::string& path) { ASSERT_TRUE(platform::writeFileAtomically(path, platform::Data{'x'})); }
};

TEST_F(NUVCommonContentTest, ContentTypeFollowsTheExtensionWhateverItsCase) {
    // One table drives the type lookup and the four predicates, so each row also proves that the
    // other predicates say no. A zip counts as HTML content, and only the last extension matters:
    // archive.zip.pdf is a PDF.
    struct Case {
        const char* path;
        const char* type;
    } cases[] = {
        {"/a/Intro.MP4", "VIDEO"},     {"clip.mov", "VIDEO"},   {"live.m3u8", "VIDEO"}, {"x.M4V", "VIDEO"},
        {"x.webm", "VIDEO"},           {"talk.mp3", "AUDIO"},   {"talk.M4A", "AUDIO"},  {"talk.aac", "AUDIO"},
        {"talk.wav", "AUDIO"},         {"guide.PDF", "PDF"},    {"course.zip", "HTML"},
        {"old.mpeg", "INVALID_CONTENT_TYPE"},                    // a video, but not one we play
        {"noextension", "INVALID_CONTENT_TYPE"},
        {"/folder.zip/readme", "INVALID_CONTENT_TYPE"},          // the folder's dot is not the file's
        {".zip", "INVALID_CONTENT_TYPE"},                        // a hidden file's name has no extension
        {"archive.zip.pdf", "PDF"},
        {"mp4", "INVALID_CONTENT_TYPE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The type lookup takes a bare extension, while the predicates below take the whole path
        // and must reach the same answer.
        std::string extension = NUVCommonContent::pathExtension(c.path);
        EXPECT_EQ(NUVCommonContent::createLearnContentTypeFromExt(extension), c.type);
        std::string type = c.type;
        EXPECT_EQ(NUVCommonContent::isVideoFile(c.path), type == "VIDEO");
        EXPECT_EQ(NUVCommonContent::isAudioFile(c.path), type == "AUDIO");
        EXPECT_EQ(NUVCommonContent::isPDFFile(c.path), type == "PDF");
        EXPECT_EQ(NUVCommonContent::isZipFile(c.path), type == "HTML");
    }
}

TEST_F(NUVCommonContentTest, PackageKindIsWhatTheFolderHoldingThePathHas) {
    // The paths asked about, such as both/start, are never created. The answer comes from their
    // parent folder: index.html there means HTML and scenario.xml means simulation, and a folder
    // with both files is both kinds at once.
    std::string both = folder("both"), html = folder("html"), none = folder("none");
    touch(both + "/index.html");
    touch(both + "/scenario.xml");
    touch(html + "/index.html");
    EXPECT_TRUE(NUVCommonContent::isHTMLContentFile(both + "/start"));
    EXPECT_TRUE(NUVCommonContent::isSimulationContentFile(both + "/start"));
    EXPECT_TRUE(NUVCommonContent::isHTMLContentFile(html + "/x"));
    EXPECT_FALSE(NUVCommonContent::isSimulationContentFile(html + "/x"));
    EXPECT_FALSE(NUVCommonContent::isHTMLContentFile(none + "/x"));
    // A parent folder that does not exist is simply not HTML content.
    EXPECT_FALSE(NUVCommonContent::isHTMLContentFile(containerPath() + "/missing/x"));
}

TEST_F(NUVCommonContentTest, ExpiryAndModificationCompareMilliseconds) {
    // With the clock held at 5000 ms the boundary can be tested exactly: an expiry of 5000 has
    // already passed, while 5001 has not. No expiry, zero and negative values all mean that the
    // content does not expire.
    platform::Clock::shared().useManualTime(platform::Date::fromMilliseconds(5000));
    struct Case {
        std::optional<std::int64_t> expiry;
        bool expired;
    } expiries[] = {{std::nullopt, false}, {0, false}, {-7, false}, {1, true}, {4999, true}, {5000, true}, {5001, false}};
    // The -99 only labels the row without an expiry in a failure message; it is not passed to the
    // function.
    for (const auto& c : expiries) EXPECT_EQ(NUVCommonContent::isExpired(c.expiry), c.expired) << c.expiry.value_or(-99);

    // Modification is needed when the second time is absent or later than the first; equal or
    // earlier times need none.
    EXPECT_TRUE(NUVCommonContent::isModificationRequired(10, std::nullopt));
    EXPECT_FALSE(NUVCommonContent::isModificationRequired(10, 10));
    EXPECT_FALSE(NUVCommonContent::isModificationRequired(10, 9));
    EXPECT_TRUE(NUVCommonContent::isModificationRequired(10, 11));
    // 64-bit values beyond a double's exact range still compare.
    EXPECT_TRUE(NUVCommonContent::isModificationRequired(9007199254740993, 9007199254740994));
}

TEST_F(NUVCommonContentTest, UpdateIsRequiredForMissingOrOlderFiles) {
    std::string file = containerPath() + "/asset.png";
    // The file does not exist yet, so an update is needed even for a time of 0.
    EXPECT_TRUE(NUVCommonContent::isItemUpdateRequired(0, file));
    touch(file);
    // 1700000000.0009 s is 1700000000000 whole milliseconds.
    ASSERT_TRUE(platform::FileManager::defaultManager().setModificationDate(file, platform::Date{1700000000.0009}));
    // The file's fraction of 0.9 ms is dropped, which makes the two times equal, and equal means
    // up to date. One millisecond more, in the next check, makes the file older and an update due.
    EXPECT_FALSE(NUVCommonContent::isItemUpdateRequired(1700000000000, file));
    EXPECT_TRUE(NUVCommonContent::isItemUpdateRequired(1700000000001, file));
    EXPECT_FALSE(NUVCommonContent::isItemUpdateRequired(1, file));
}

TEST_F(NUVCommonContentTest, FolderHelpers) {
    std::string root = folder("pkg");
    EXPECT_TRUE(NUVCommonContent::isFolderEmpty(root));
    // A missing folder counts as empty, so a true result does not show that the folder exists.
    EXPECT_TRUE(NUVCommonContent::isFolderEmpty(root + "/missing"));
    EXPECT_FALSE(NUVCommonContent::isItemExistsAtpath(root + "/a"));
    folder("pkg/a/b");
    touch(root + "/a/b/icon.png");
    touch(root + "/a/icon.png");
    // This name only begins with icon.png. It must not turn up in the search below, which compares
    // the whole last path component.
    touch(root + "/icon.png.bak");
    touch(root + "/z.css");
    EXPECT_FALSE(NUVCommonContent::isFolderEmpty(root));
    EXPECT_TRUE(NUVCommonContent::isItemExistsAtpath(root + "/a"));
    EXPECT_TRUE(NUVCommonContent::isItemExistsAtpath(root + "/z.css"));
    // The vector comparison makes order part of the contract: matches come in path order across
    // all the names, with a/b/icon.png before a/icon.png, and both levels of subfolder are
    // searched.
    EXPECT_EQ(NUVCommonContent::filePathsForResourcesWithLastPathComponents({"icon.png", "z.css"}, root),
              (std::vector<std::string>{root + "/a/b/icon.png", root + "/a/icon.png", root + "/z.css"}));
    EXPECT_TRUE(NUVCommonContent::filePathsForResourcesWithLastPathComponents({"icon.png"}, root + "/none").empty());
    EXPECT_GT(NUVCommonContent::availableDiskspaceInKB(), 0u);
}

TEST_F(NUVCommonContentTest, LinkedAssetsOfContentAssetsLinks) {
    // The rest of the link is percent-decoded, loses its brackets, and is split at commas; each
    // part is trimmed and empty parts are dropped. So "%5B12%2C%2034%5D" decodes to "[12, 34]" and
    // gives 12 and 34. A missing closing bracket is tolerated, but a lone "[" is kept as an ID. A
    // link shorter than the 22-character prefix gives an empty list.
    struct Case {
        const char* link;
        std::vector<std::string> IDs;
    } cases[] = {
        {"zova://content-assets/[12, 34]", {"12", "34"}},
        {"zova://content-assets/%5B12%2C%2034%5D", {"12", "34"}},
        {"zova://content-assets/7,8", {"7", "8"}},
        {"zova://content-assets/[]", {}},
        {"zova://content-assets/  [ 5 ,, 6 ,]  ", {"5", "6"}},
        {"zova://content-assets/[9", {"9"}},
        {"zova://content-assets/[", {"["}},
        {"ZOVA://CONTENT-ASSETS/3", {"3"}},  // the prefix is dropped by its length alone
        {"zova://content-assets/", {}},
        {"short", {}},
        {"zova://content-assets/1%zz,2", {"1%zz", "2"}},  // bad encoding is kept as it came
    };
    for (const Case& c : cases) EXPECT_EQ(NUVCommonContent::linkedAssetsFromRequest(c.link), c.IDs) << c.link;
}

}  // namespace
