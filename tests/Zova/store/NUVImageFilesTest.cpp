/*
 * Checks how an image kind number and an identifier turn into a file name, a server query string
 * and a local path, and how a spotlight video gets its path from its URL. Widths in the query
 * strings depend on the idiom and scale held by the shared Device, so the tests that compare
 * widths set the device first. Local paths need a signed-in learner, whose locale becomes a folder
 * under Media. The fixture puts the device back after a test, before the base class tears down the
 * rest.
 */
#include <gtest/gtest.h>

#include <string>

#include "Platform/runtime/testing/LogCapture.hpp"
#include "Platform/storage/Device.hpp"
#include "Zova/store/NUVImageFiles.hpp"
#include "tests/Zova/store/StoreTestSupport.hpp"

namespace {

using zova::NUVImageFiles;

class NUVImageFilesTest : public zovatest::StoreTest {
protected:
    // The device is reached through a static accessor and outlives the fixture object, so an idiom
    // or scale left behind would change the widths a later test sees.
    void TearDown() override {
        platform::Device::current().reset();
        StoreTest::TearDown();
    }
    static void device(platform::Device::Idiom idiom, double scale) {
        platform::Device::current().setIdiom(idiom);
        platform::Device::current().setMainScreenScale(scale);
    }
};

// Full width on a phone is 374 times the scale, so 374 * 3 = 1122 here. Resize widths carry six
// decimals, while the crop strings below write the same width as plain 1122.
constexpr const char* resize1122 = "?resize=1122.000000px:*&output-format=png";

// Every kind on a phone at scale 3 (W = 1122).
TEST_F(NUVImageFilesTest, EveryKindHasItsFileNameAndServerParameter) {
    device(platform::Device::Idiom::Phone, 3);
    // Kinds 3 and 5 share a file name but not a parameter: one resizes the image and the other
    // crops it to a square. Kinds 4 and 6 pair up the same way. Badges have their own base widths:
    // 108 * 3 = 324 for kind 12, and 260 * 3 = 780 for kinds 18 and 19. An empty parameter belongs
    // to a known kind without a query, unlike the nullopt of an unknown kind.
    struct Case {
        std::int64_t kind;
        const char* fileName;
        const char* parameter;
    } cases[] = {
        {0, "Spotlight-77.png", resize1122},
        {1, "Spotlight-dark-77.png", resize1122},
        {2, "CollectionCategory-77.png", "?output-format=png"},
        {3, "Collection-77.png", resize1122},
        {4, "Collection-dark-77.png", resize1122},
        {5, "Collection-77.png", "?crop=1122:1122;*,*&output-format=png"},
        {6, "Collection-dark-77.png", "?crop=1122:1122;*,*&output-format=png"},
        {7, "Resources-77.png", resize1122},
        {8, "Resources-dark-77.png", resize1122},
        {9, "Program-77.png", resize1122},
        {10, "ProgramTask-77.png", resize1122},
        {11, "ProgramSublevel-77.png", resize1122},
        {12, "ProgramBadge-77.png", "?resize=324.000000px:*&output-format=png"},
        {13, "ProgramLevel-77.png", resize1122},
        {14, "ProgramLevel-dark-77.png", resize1122},
        {15, "Event-77.png", ""},
        {16, "Course-77.png", resize1122},
        {17, "Course-dark-77.png", resize1122},
        {18, "AchievementBadge-77.png", "?resize=780.000000px:*&output-format=png"},
        {19, "AchievementBadge-77+gray.png", "?resize=780.000000px:*&output-format=png"},
        {20, "AchievementHistoryBadge-77.png", resize1122},
        {21, "MediaUpload-77.png", ""},
        {22, "ZovaPlus-77.png", ""},
        {23, "ZovaPlusStatic-77.png", ""},
    };
    signIn(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(NUVImageFiles::identifierForImageType(c.kind, "77"), c.fileName);
        EXPECT_EQ(NUVImageFiles::resizeParamForImageType(c.kind), c.parameter);
        EXPECT_EQ(NUVImageFiles::imagePathForType(c.kind, 77),
                  documents() + "/Media/en_US/Images/" + c.fileName);
    }
}

TEST_F(NUVImageFilesTest, WidthFollowsTheDeviceKindAndScale) {
    // The base width is 414 on a tablet and 374 on a phone, so a tablet at scale 2 gives 828 and a
    // phone at 1.25 gives 467.5. The badge base is 260 on both, so 260 * 1.25 = 325.
    struct Case {
        platform::Device::Idiom idiom;
        double scale;
        const char* resize;
        const char* crop;
        const char* badge;
    } cases[] = {
        {platform::Device::Idiom::Tablet, 2, "?resize=828.000000px:*&output-format=png",
         "?crop=828:828;*,*&output-format=png", "?resize=520.000000px:*&output-format=png"},
        {platform::Device::Idiom::Tablet, 3, "?resize=1242.000000px:*&output-format=png",
         "?crop=1242:1242;*,*&output-format=png", "?resize=780.000000px:*&output-format=png"},
        {platform::Device::Idiom::Phone, 1, "?resize=374.000000px:*&output-format=png",
         "?crop=374:374;*,*&output-format=png", "?resize=260.000000px:*&output-format=png"},
        // A scale that leaves a fraction keeps it in the crop, without padding.
        {platform::Device::Idiom::Phone, 2.5, "?resize=935.000000px:*&output-format=png",
         "?crop=935:935;*,*&output-format=png", "?resize=650.000000px:*&output-format=png"},
        {platform::Device::Idiom::Phone, 1.25, "?resize=467.500000px:*&output-format=png",
         "?crop=467.5:467.5;*,*&output-format=png", "?resize=325.000000px:*&output-format=png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        // The device changes between passes, so a width remembered from an earlier call would fail
        // here.
        device(c.idiom, c.scale);
        EXPECT_EQ(NUVImageFiles::resizeParamForImageType(zova::NUVImageTypeCollection), c.resize);
        EXPECT_EQ(NUVImageFiles::resizeParamForImageType(zova::NUVImageTypeCollectionCrop), c.crop);
        EXPECT_EQ(NUVImageFiles::resizeParamForImageType(zova::NUVImageTypeAchievementBadgeGray), c.badge);
    }
}

TEST_F(NUVImageFilesTest, UnknownKindsUnsafeIdentifiersAndNoLocaleGiveNoFile) {
    signIn(5);
    // The known kinds run from 0 to 23, so -1 and 24 sit just outside both ends.
    for (std::int64_t kind : {-1, 24, 1000}) {
        EXPECT_EQ(NUVImageFiles::identifierForImageType(kind, "1"), std::nullopt) << kind;
        EXPECT_EQ(NUVImageFiles::resizeParamForImageType(kind), std::nullopt) << kind;
        EXPECT_EQ(NUVImageFiles::imagePathForType(kind, 1), std::nullopt) << kind;
    }
    platform::LogCapture log;
    // The explicit length keeps the zero byte and the x after it. Without it the string would end
    // at "7", which is a plain name.
    for (const std::string& identifier : {std::string("../../Users"), std::string("a/b"), std::string("7\0x", 3)}) {
        EXPECT_EQ(NUVImageFiles::imagePathForTypeIdentifier(zova::NUVImageTypeEvent, identifier), std::nullopt);
    }
    EXPECT_EQ(log.countContaining("Refused image identifier", "store"), 3u);
    // Text identifiers that are plain names are fine, dots and all.
    EXPECT_EQ(NUVImageFiles::imagePathForTypeIdentifier(zova::NUVImageTypeEvent, ".."),
              documents() + "/Media/en_US/Images/Event-...png");
    // The double hyphen is the separator followed by the minus sign of the number.
    EXPECT_EQ(NUVImageFiles::imagePathForType(zova::NUVImageTypeResources, -4),
              documents() + "/Media/en_US/Images/Resources--4.png");
    signOut();
    EXPECT_EQ(NUVImageFiles::imagePathForType(zova::NUVImageTypeResources, 4), std::nullopt);
}

}  // namespace

#include "Zova/store/NUVCommonMedia.hpp"

namespace {

// The extension comes from the URL's path, so the query after intro.mp4 is left out. A URL without
// an extension still gets the dot, giving "Spotlight-12.", whereas encoded slashes in the
// extension or text that is no URL give no path.
TEST_F(NUVImageFilesTest, SpotlightVideoPathTakesTheURLsExtension) {
    signIn(5);
    std::string videos = documents() + "/Media/en_US/Videos/";
    struct Case {
        const char* url;
        std::optional<std::string> fileName;
    } cases[] = {
        {"https://cdn.example/v/intro.mp4?sig=1", "Spotlight-12.mp4"},
        {"https://cdn.example/v/live.m3u8", "Spotlight-12.m3u8"},
        {"https://cdn.example/v/noext", "Spotlight-12."},
        {"https://cdn.example/v/x.%2F..%2Fevil", std::nullopt},
        {"not a url", std::nullopt},
    };
    for (const Case& c : cases) {
        auto path = zova::NUVCommonMedia::videoPathForType(0, 12, c.url);
        EXPECT_EQ(path, c.fileName ? std::optional<std::string>(videos + *c.fileName) : std::nullopt) << c.url;
    }
}

}  // namespace
