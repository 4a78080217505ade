/*
 * Checks the lookup of content types by file extension, file name and identifier, and the
 * hierarchy they form. Every lookup may give nothing, so a result is tested before it is used.
 * Concrete types such as PNG conform to a kind such as image, which conforms to data and then to
 * item; a lookup can also take a type that its answer must conform to.
 */
#include "Platform/foundation/ContentType.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::ContentType;

TEST(ContentTypeTest, AnExtensionGivesItsTypeAndItsKind) {
    struct Case {
        const char* extension;
        const char* identifier;
        // The nearest generic type to expect; plain data stands for files that are no image,
        // movie, audio or PDF.
        ContentType kind;
    };
    const Case cases[] = {
        {"png", "platform.image.png", ContentType::image()},
        {"JPG", "platform.image.jpeg", ContentType::image()},
        {"jpeg", "platform.image.jpeg", ContentType::image()},
        {"heic", "platform.image.heic", ContentType::image()},
        {"mov", "platform.movie.quicktime", ContentType::movie()},
        {"MP4", "platform.movie.mpeg4", ContentType::movie()},
        {"m4v", "platform.movie.m4v", ContentType::movie()},
        {"mp3", "platform.audio.mp3", ContentType::audio()},
        {"m4a", "platform.audio.m4a", ContentType::audio()},
        {"pdf", "platform.pdf", ContentType::pdf()},
        {"Pdf", "platform.pdf", ContentType::pdf()},
        {"docx", "platform.document.word", ContentType::data()},
        {"zip", "platform.archive.zip", ContentType::data()},
        {"txt", "platform.text.plain", ContentType::data()},
    };
    const ContentType kinds[] = {ContentType::image(), ContentType::movie(), ContentType::audio(), ContentType::pdf()};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension);
        auto type = ContentType::withFilenameExtension(c.extension);
        ASSERT_TRUE(type);
        EXPECT_EQ(type->identifier(), c.identifier);
        EXPECT_TRUE(type->conforms(c.kind));
        EXPECT_TRUE(type->conforms(ContentType::data()));
        EXPECT_TRUE(type->conforms(ContentType::item()));
        EXPECT_TRUE(type->conforms(*type));
        // Exactly one kind, unless it is plain data.
        for (const ContentType& other : kinds) {
            // The expected kind is skipped, so an image must fail the other three. For a data row
            // nothing is skipped, and a zip must fail all four.
            if (!(other == c.kind)) {
                EXPECT_FALSE(type->conforms(other)) << other.identifier();
            }
        }
        // The identifier leads back to an equal type, so it can stand in for the extension.
        EXPECT_EQ(ContentType::withIdentifier(c.identifier), type);
    }
}

TEST(ContentTypeTest, UnknownOrMalformedExtensionsGiveNone) {
    // Apart from letter case the match is exact: spaces and dots are not trimmed, and a known
    // extension with a letter added, as in "jpgx", is not accepted.
    for (const char* extension : {"", "xyz", "m3u", ".pdf", " png", "png ", "pdf.", "jpgx", "ïmg"}) {
        SCOPED_TRACE(extension);
        EXPECT_FALSE(ContentType::withFilenameExtension(extension));
    }
    EXPECT_FALSE(ContentType::withIdentifier("platform.nothing"));
}

// A name or path is read by the extension of its last component only.
TEST(ContentTypeTest, AFileNameIsReadByItsLastComponentsExtension) {
    struct Case {
        const char* name;
        const char* identifier;  // none: no type
    } cases[] = {
        {"Photo.JPG", "platform.image.jpeg"},
        {"/home/dana/Trip.2024/clip.mov", "platform.movie.quicktime"},
        {"/home/dana/Trip.2024/notes", nullptr},
        {"README", nullptr},
        {"archive.", nullptr},
    };
    for (const auto& c : cases) {
        auto type = ContentType::forFileName(c.name);
        // Rows without an identifier expect no type: a dot in a folder name such as Trip.2024 does
        // not count, nor does a dot with nothing after it.
        if (!c.identifier) {
            EXPECT_FALSE(type) << c.name;
            continue;
        }
        ASSERT_TRUE(type) << c.name;
        EXPECT_EQ(type->identifier(), c.identifier) << c.name;
    }
    // The extension is known, but an image does not conform to movie, so the filter leaves no
    // answer.
    EXPECT_FALSE(ContentType::forFileName("Photo.jpg", ContentType::movie()));
}

TEST(ContentTypeTest, TheConformingTypeFiltersTheAnswer) {
    EXPECT_TRUE(ContentType::withFilenameExtension("mov", ContentType::movie()));
    EXPECT_FALSE(ContentType::withFilenameExtension("mov", ContentType::image()));
    EXPECT_FALSE(ContentType::withFilenameExtension("pdf", ContentType::audio()));
    // A type conforms to itself, so filtering PDF by PDF keeps it.
    EXPECT_TRUE(ContentType::withFilenameExtension("pdf", ContentType::pdf()));
    // The generic types conform upwards, never down.
    EXPECT_TRUE(ContentType::image().conforms(ContentType::data()));
    EXPECT_FALSE(ContentType::data().conforms(ContentType::image()));
    EXPECT_FALSE(ContentType::item().conforms(ContentType::data()));
    auto png = *ContentType::withFilenameExtension("png");
    // Nearest first and without the type itself; the comparison depends on this order.
    EXPECT_EQ(png.supertypes(), (std::vector<ContentType>{ContentType::image(), ContentType::data(), ContentType::item()}));
    EXPECT_EQ(png.preferredFilenameExtension(), "png");
    // Both spellings share one type, so the preferred extension need not be the one looked up.
    EXPECT_EQ(ContentType::withFilenameExtension("jpg")->preferredFilenameExtension(), "jpeg");
    // A generic kind covers many formats and so has no extension to prefer.
    EXPECT_FALSE(ContentType::image().preferredFilenameExtension());
}

}  // namespace
