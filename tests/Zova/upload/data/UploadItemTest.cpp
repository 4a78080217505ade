/*
 * Covers the upload item as a plain value: its JSON form, its status and section enums, the task
 * description text that ties a transfer to its link and file, and the matching helpers. No store
 * or network is involved, so each test builds its input and checks the result directly. Several
 * cases fix exact matching rules, such as letter case and untrimmed spaces, that callers with
 * configured lists depend on.
 */
#include <gtest/gtest.h>

#include "Platform/foundation/JSON.hpp"
#include "Zova/upload/data/UploadItem.hpp"

namespace uploaditemtest {
namespace {

using zova::UploadItem;

TEST(UploadItemTest, JSONKeepsTheCodedFieldsUnderTheirKeys) {
    // Several keys differ from the field names: "uploadLinkId", "taskIdentifier" and
    // "userFacingTitle" fill the link ID, task identifier and link title. A null reads as absent,
    // and an unknown key is ignored and not written back.
    auto read = UploadItem::fromJSONText(
        R"({"fileName":"a.jpg","fileSize":12,"fileUUID":"u1","uploadLinkId":7,"taskIdentifier":3,)"
        R"("userFacingTitle":"Week 1","thumbnailUrl":"https://h/t.png","localFileURL":"file:///tmp/a.jpg",)"
        R"("localIdentifier":null,"other":true})");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->uploadLinkID, 7);
    EXPECT_EQ(read->uploadTaskIdentifier, 3);
    EXPECT_EQ(read->uploadLinkTitle, "Week 1");
    EXPECT_FALSE(read->localIdentifier);
    EXPECT_FALSE(read->fileUploadStatus);
    auto json = read->jsonObject();
    EXPECT_TRUE(json.contains("uploadLinkId") && json.contains("taskIdentifier") && json.contains("userFacingTitle") &&
                json.contains("thumbnailUrl"));
    EXPECT_FALSE(json.contains("uploadLinkID") || json.contains("localIdentifier") || json.contains("other"));
    // Status and section are not part of the JSON. Setting both, encoding and reading back gives
    // the same object as before, with the two fields empty again.
    UploadItem withStatus = *read;
    withStatus.fileUploadStatus = zova::FileUploadStatus::failed;
    withStatus.sectionCategory = zova::UploadSectionCategory::images;
    auto back = UploadItem::fromJSONObject(platform::Value(withStatus.jsonObject()));
    ASSERT_TRUE(back);
    EXPECT_EQ(platform::Value(back->jsonObject()), platform::Value(json));
    EXPECT_FALSE(back->fileUploadStatus);
    EXPECT_FALSE(back->sectionCategory);
}

TEST(UploadItemTest, AWrongTypeFailsTheWholeRead) {
    // The first case fails because the file name is required. The others have a value of the wrong
    // type, a malformed URL, or an array at the top level; one bad field is enough to reject the
    // whole item.
    const char* cases[] = {
        R"({"fileSize":1})",
        R"({"fileName":3})",
        R"({"fileName":"a","fileSize":"12"})",
        R"({"fileName":"a","fileUUID":5})",
        R"({"fileName":"a","localFileURL":"not a url"})",
        R"(["fileName"])",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        platform::Error error;
        EXPECT_FALSE(UploadItem::fromJSONText(text, &error));
        EXPECT_NE(error.code, 0);
    }
    platform::Error error;
    // The dictionary must be expressible as JSON as a whole, so the date causes a failure even
    // under a key the item does not read.
    EXPECT_FALSE(UploadItem::initWithDictionary(platform::Dictionary{{"fileName", "a"}, {"when", platform::Date{5}}}, &error))
        << "a date has no JSON form";
}

TEST(UploadItemTest, StatusesAreExact) {
    EXPECT_EQ(zova::FileUploadStatuses::fromRawValue("UPLOAD_FAILED"), zova::FileUploadStatus::failed);
    // Raw values are matched with their letter case, so the lower-case spelling gives nothing.
    EXPECT_FALSE(zova::FileUploadStatuses::fromRawValue("upload_completed"));
    EXPECT_FALSE(zova::UploadSectionCategories::fromRawValue(4));
    EXPECT_EQ(zova::UploadSectionCategories::displayOrder().front(), zova::UploadSectionCategory::images);
    EXPECT_FALSE(zova::MenuItemsCases::fromRawValue(-1));
    EXPECT_STREQ(zova::MenuItemsCases::image(zova::MenuItems::gallery), "photo.on.rectangle.angled");
}

TEST(UploadItemTest, TaskDescriptions) {
    UploadItem item;
    item.fileUUID = "abc";
    // The text is the link ID, an underscore and the file UUID. Without a UUID the local
    // identifier takes its place, and with neither the underscore still ends the text.
    EXPECT_EQ(zova::UploadTaskDescription::make(42, item), "42_abc");
    item.fileUUID.reset();
    item.localIdentifier = "L9";
    EXPECT_EQ(zova::UploadTaskDescription::make(42, item), "42_L9");
    item.localIdentifier.reset();
    EXPECT_EQ(zova::UploadTaskDescription::make(42, item), "42_");

    struct Case {
        std::optional<std::string> text;
        bool read;
        std::int64_t link;
        std::string file;
    } cases[] = {
        {"42_abc_def", true, 42, "def"}, {"17", true, 17, "17"},  {"17_", true, 17, ""},
        {"x_abc", false, 0, ""},         {"_abc", false, 0, ""},   {std::nullopt, false, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.value_or("(none)"));
        auto read = zova::UploadTaskDescription::parse(c.text);
        ASSERT_EQ(read.has_value(), c.read);
        if (!read) continue;
        EXPECT_EQ(read->uploadLinkID, c.link);
        EXPECT_EQ(read->fileUUID, c.file);
    }
}

TEST(UploadItemTest, SectionsByConfiguredExtensions) {
    using zova::UploadExtensions;
    // Splitting is done on commas alone: spaces and empty pieces stay in the list, and a value
    // that is not text gives an empty list.
    auto list = [](const char* text) { return UploadExtensions::listFromValue(platform::Value(text)); };
    EXPECT_EQ(list("jpg, png"), (std::vector<std::string>{"jpg", " png"}));
    EXPECT_EQ(list("a,,b"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_TRUE(UploadExtensions::listFromValue(platform::Value(5)).empty());
    EXPECT_TRUE(UploadExtensions::listFromValue(std::nullopt).empty());

    auto photo = platform::URL::fileURL("/tmp/Photo.JPG");
    auto png = platform::URL::fileURL("/tmp/b.png");
    std::vector<std::string> none;
    EXPECT_EQ(UploadItem::sectionCategoryFor(photo, list("jpg,png"), none), zova::UploadSectionCategory::images);
    // The file's extension is lowered before the comparison but the configured entries are not, so
    // "Photo.JPG" matches "jpg" and misses "JPG". In the next case the entry " png" keeps its
    // leading space and does not match either. Whatever matches no list falls under files.
    EXPECT_EQ(UploadItem::sectionCategoryFor(photo, list("JPG,png"), none), zova::UploadSectionCategory::files);
    EXPECT_EQ(UploadItem::sectionCategoryFor(png, list("jpg, png"), none), zova::UploadSectionCategory::files);
    EXPECT_EQ(UploadItem::sectionCategoryFor(platform::URL::fileURL("/m.mov"), none, list("mov")),
              zova::UploadSectionCategory::movies);
    EXPECT_EQ(UploadItem::sectionCategoryFor(std::nullopt, list("jpg"), none), zova::UploadSectionCategory::files);
}

TEST(UploadItemTest, MatchingItems) {
    // Item b has neither identifier, and c has only the local one, so the queries below can tell a
    // missing value from a different one.
    UploadItem a, b, c;
    a.localIdentifier = "1";
    a.fileUUID = "u";
    c.localIdentifier = "1";
    auto byLocal = UploadItem::itemsWithLocalIdentifier({a, b, c}, std::string("1"));
    ASSERT_EQ(byLocal.size(), 2u);
    EXPECT_EQ(byLocal[1].fileUUID, std::nullopt);
    // A missing identifier is compared as a value of its own and matches just b, rather than
    // matching everything.
    EXPECT_EQ(UploadItem::itemsWithLocalIdentifier({a, b, c}, std::nullopt).size(), 1u);
    // An absent UUID compares equal to the empty string, so b and c both match.
    EXPECT_EQ(UploadItem::itemsWithFileUUIDs({a, b, c}, {""}).size(), 2u);
    EXPECT_EQ(UploadItem::itemsWithFileUUIDs({a, b, c}, {"u"}).size(), 1u);
}

}  // namespace
}  // namespace uploaditemtest
