/*
 * Exercises the services that keep photos, feedback, configuration, localization tables and help
 * packages as files. The tests mostly write through a service, then look at the disk and read the
 * data back through the same service, so path, format and content are checked together. Photo and
 * feedback tests need a signed-in learner, whose id becomes part of the path. Other tests feed in
 * damaged files, odd locale codes and names with slashes, and expect an empty result or an error
 * with nothing written outside the intended folder.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <thread>

#include "ArchiveTestSupport.hpp"
#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/PropertyList.hpp"
#include "Platform/foundation/StringsFile.hpp"
#include "Platform/foundation/Text.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Zova/archive/NUVConfigPersistentService.hpp"
#include "Zova/archive/NUVFAQPersistentService.hpp"
#include "Zova/archive/NUVFeedbackCategories.hpp"
#include "Zova/archive/NUVFeedbackCategoriesPersistentService.hpp"
#include "Zova/archive/NUVFeedbackPersistentService.hpp"
#include "Zova/archive/NUVHelpPersistentService.hpp"
#include "Zova/archive/NUVLocalizationPersistentService.hpp"
#include "Zova/archive/NUVProfilePhotoPersistentService.hpp"
#include "Zova/archive/NUVWelcomePersistentService.hpp"

// The using-directives stay in this file, also in a unity build.
namespace fileservicestest {

using namespace zova;

namespace {

// Red rises with x and green with y, so a swapped axis or channel shows up. The division is by the
// width, not width - 1, so the last column stays below 255: at width 40 it is 39 * 255 / 40 = 248.
std::shared_ptr<platform::Image> gradient(std::uint32_t width, std::uint32_t height) {
    platform::Data pixels;
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            pixels.insert(pixels.end(), {static_cast<std::uint8_t>(x * 255 / width),
                                         static_cast<std::uint8_t>(y * 255 / height), 90, 255});
    return platform::Image::withPixels(width, height, pixels);
}

class FileServicesTest : public archivetest::ArchiveTest {};

TEST_F(FileServicesTest, PhotoRoundTripsAsPNG) {
    signIn(3);
    auto photo = gradient(40, 30);
    platform::Error error;
    // Before the first save there is no photo, which reads as null and not as a failure of the
    // test's set-up.
    EXPECT_EQ(NUVProfilePhotoPersistentService::learnerPhoto(), nullptr);
    ASSERT_TRUE(NUVProfilePhotoPersistentService::savePhoto(*photo, &error));
    std::string path = documents() + "/Users/User3/UserPhoto/UserPhoto.png";
    // A PNG file starts with the byte 0x89, so the readable letters begin at index 1.
    EXPECT_EQ(text(path).substr(1, 3), "PNG");
    auto read = NUVProfilePhotoPersistentService::learnerPhoto();
    ASSERT_TRUE(read);
    // PNG is lossless and the picture is opaque, so the pixels can be compared exactly, without a
    // tolerance.
    EXPECT_EQ(read->rgba(), photo->rgba());
    EXPECT_TRUE(NUVProfilePhotoPersistentService::deletePhotoError(&error));
    // The second delete finds no file; it has to return false and also fill in the error, which
    // the next line checks.
    EXPECT_FALSE(NUVProfilePhotoPersistentService::deletePhotoError(&error));
    EXPECT_FALSE(error.domain.empty());
}

TEST_F(FileServicesTest, FeedbackCategoriesPerLocale) {
    auto reply = platform::JSON::parse(R"json({
        "en_US": [{"title": "App", "placeholderText": "What happened?", "supportCategoryID": 1},
                  {"title": "Content", "placeholderText": "Which asset?", "supportCategoryID": "2"},
                  {"title": "Other", "placeholderText": "Tell us", "supportCategoryID": 3}],
        "de_DE": [{"title": "App (de)", "placeholderText": "Was?", "supportCategoryID": 1},
                  {"title": "Inhalt", "placeholderText": "Welcher?", "supportCategoryID": 2}]})json");
    auto categories = NUVFeedbackCategories::initWithData(*reply->dictionary());
    ASSERT_TRUE(NUVFeedbackCategoriesPersistentService::saveFeedbackCategories(*categories));
    EXPECT_TRUE(exists(documents() + "/Common/FeedbackCategories/FeedbackCategories.Archieve"));

    auto read = NUVFeedbackCategoriesPersistentService::feedbackCategories();
    ASSERT_TRUE(read);
    // The same checks run on the record built from the reply and on the one read back, so a field
    // lost in archiving fails just the second round.
    for (const auto* record : {categories.get(), read.get()}) {
        EXPECT_EQ(record->feedbackCategoriesCountForLocale("en_US"), 3u);
        EXPECT_EQ(record->feedbackCategoriesCountForLocale("de_DE"), 2u);
        EXPECT_EQ(record->feedbackCategoriesCountForLocale("fr_FR"), 0u);
        // Locale codes are matched with their case: "en_us" does not find the categories of
        // "en_US".
        EXPECT_EQ(record->feedbackCategoriesCountForLocale("en_us"), 0u);
        EXPECT_EQ(record->feedbackCategoryTitleAtIndex(0, "en_US"), "App");
        EXPECT_EQ(record->feedbackCategoryPlaceholderTextAtIndex(1, "de_DE"), "Welcher?");
        // The reply gives this id as text while its neighbours are numbers. It has to stay the
        // text "2", before and after archiving, and not turn into the number 2.
        EXPECT_EQ(record->feedbackCategoryAtIndex(1, "en_US")->feedbackCategoryID, platform::Value("2"));
        // en_US has three categories, at indexes 0 to 2, so 3 is the first index past the end and
        // gives null.
        EXPECT_EQ(record->feedbackCategoryAtIndex(3, "en_US"), nullptr);
        // An unknown locale gives no list at all, which is distinct from an empty list, although
        // its count above is 0.
        EXPECT_EQ(record->allFeedbackCategoriesForLocale("fr_FR"), std::nullopt);
    }
    platform::Error error;
    EXPECT_TRUE(NUVFeedbackCategoriesPersistentService::deleteFeedbackCategoriesError(&error));
    EXPECT_EQ(NUVFeedbackCategoriesPersistentService::feedbackCategories(), nullptr);
}

TEST_F(FileServicesTest, ConfigurationWriteDropsTheCopyAndPostsOnTheCallingThread) {
    // The observer appends to this vector without a lock. That relies on the rule under test, that
    // the post arrives on the thread that called the save.
    std::vector<std::thread::id> posts;
    auto& center = platform::NotificationCenter::defaultCenter();
    auto observation = center.observe("ConfigurationChangedNotification", nullptr, nullptr,
                                      [&](const platform::Notification&) { posts.push_back(std::this_thread::get_id()); });
    ASSERT_TRUE(NUVConfigPersistentService::saveConfiguration(platform::Dictionary{{"MAX_VIEWAS_RECENTS", 5}}));
    // This read lets the shared configuration load the value 5. After the next save the same read
    // gives 9 only if the write made it let go of what it had loaded.
    EXPECT_EQ(NUVConfiguration::sharedConfiguration().valueForKey("MAX_VIEWAS_RECENTS"), platform::Value(5));
    std::string path = documents() + "/Common/Configuration/Configuration.plist";
    EXPECT_EQ(text(path).substr(0, 5), "<?xml");

    ASSERT_TRUE(NUVConfigPersistentService::saveConfiguration(platform::Dictionary{{"MAX_VIEWAS_RECENTS", 9}}));
    EXPECT_EQ(NUVConfiguration::sharedConfiguration().valueForKey("MAX_VIEWAS_RECENTS"), platform::Value(9));
    // Two saves must give exactly two posts, both from this thread; comparing the whole vector
    // checks count and thread at once.
    EXPECT_EQ(posts, (std::vector<std::thread::id>{std::this_thread::get_id(), std::this_thread::get_id()}));

    // A property list holds no null: the write fails, the old file stays, nothing is posted.
    EXPECT_FALSE(NUVConfigPersistentService::saveConfiguration(platform::Dictionary{{"broken", nullptr}}));
    EXPECT_EQ(posts.size(), 2u);
    EXPECT_EQ((*platform::PropertyList::readFile(path))["MAX_VIEWAS_RECENTS"], platform::Value(9));
    // Ends the observation while the vector its callback writes to by reference is still alive.
    observation.reset();
}

TEST_F(FileServicesTest, LocalizationTablesAreWrittenPerLocale) {
    // The quotes and the line break inside the values must be escaped in the strings file, or the
    // table would not read back equal.
    platform::Dictionary german{{"ZOVA", platform::Dictionary{{"NUV.OK", "OK \"gut\""}, {"NUV.LINES", "a\nb"}}},
                                {"CONTENT", platform::Dictionary{{"Lesson", "Lektion"}}}};
    // This locale has no CONTENT table and a value outside ASCII; the first gives the empty result
    // expected below, the second tests the encoding.
    platform::Dictionary chinese{{"ZOVA", platform::Dictionary{{"NUV.OK", "好"}}}};
    platform::Error error;
    ASSERT_TRUE(NUVLocalizationPersistentService::saveLocalization(
        platform::Dictionary{{"de_DE", german}, {"zh_Hans_CN", chinese}}, &error));
    for (const char* code : {"de_DE", "zh_Hans_CN"}) {
        std::string file = text(documents() + "/Localization/" + code + ".lproj/Localizable.strings");
        // The file is one braced dictionary holding the tables by name. It ends right at the
        // closing brace, without a final line break.
        EXPECT_EQ(file.substr(0, 2), "{\n") << code;
        EXPECT_EQ(file.back(), '}') << code;
    }
    EXPECT_EQ(NUVLocalizationPersistentService::zovaLocalicationsForLocale("de_DE"), *german["ZOVA"].dictionary());
    EXPECT_EQ(NUVLocalizationPersistentService::contentLocalicationsForLocale("de_DE"),
              *german["CONTENT"].dictionary());
    // The file is there but lacks this table. The next check has no file at all, and both give the
    // same empty result.
    EXPECT_EQ(NUVLocalizationPersistentService::contentLocalicationsForLocale("zh_Hans_CN"), std::nullopt);
    EXPECT_EQ(NUVLocalizationPersistentService::zovaLocalicationsForLocale("fr_FR"), std::nullopt);

    // Saves the set of a single locale, where saveLocalization takes a dictionary of sets by
    // locale. Both are read back through the same function.
    ASSERT_TRUE(NUVLocalizationPersistentService::savePreloginLocalization(chinese, "es_419", &error));
    EXPECT_EQ(NUVLocalizationPersistentService::zovaLocalicationsForLocale("es_419"), *chinese["ZOVA"].dictionary());

    // Damaged and non-UTF-8 files read as none.
    std::string damaged = *NUVLocalizationPersistentService::localizationFilePathForLocale("it_IT");
    // The text stops inside the inner dictionary, as if a write had been cut short.
    ASSERT_TRUE(platform::writeFileAtomically(damaged, platform::Text::data("{\n\"ZOVA\" = {")));
    EXPECT_EQ(NUVLocalizationPersistentService::zovaLocalicationsForLocale("it_IT"), std::nullopt);
    // The byte 0xFF occurs nowhere in valid UTF-8, so this file cannot be decoded as text.
    ASSERT_TRUE(platform::writeFileAtomically(damaged, platform::Data{'{', '"', 0xFF, '"', '}'}));
    EXPECT_EQ(NUVLocalizationPersistentService::zovaLocalicationsForLocale("it_IT"), std::nullopt);
}

TEST_F(FileServicesTest, LocaleCodesThatAreNoPlainCodesAreRefused) {
    platform::Dictionary set{{"ZOVA", platform::Dictionary{{"K", "V"}}}};
    // These codes hold a separator, a dot, a space, a line break or a zero byte, or nothing. The
    // explicit length 4 keeps the zero byte and the x after it; without it the string would end at
    // "de".
    for (const std::string& code : std::vector<std::string>{"../escape", "en/US", "", ".", "en US", "de_DE\n",
                                                            std::string("de\0x", 4), "fr_FR.lproj"}) {
        SCOPED_TRACE(code);
        platform::Error error;
        EXPECT_FALSE(NUVLocalizationPersistentService::savePreloginLocalization(set, code, &error));
        // A refused save reports this domain and code. The path and read functions below have no
        // error to fill in and answer with an empty result.
        EXPECT_EQ(error.domain, "NUVDomain");
        EXPECT_EQ(error.code, 9000);
        EXPECT_EQ(NUVLocalizationPersistentService::localizationBundlePathForLocale(code), std::nullopt);
        EXPECT_EQ(NUVLocalizationPersistentService::zovaLocalicationsForLocale(code), std::nullopt);
        EXPECT_EQ(NUVWelcomePersistentService::welcomeFilePathUrl(code), std::nullopt);
        EXPECT_FALSE(NUVFAQPersistentService::deleteFAQForLocale(code, &error));
        EXPECT_FALSE(NUVHelpPersistentService::helpPackageExists(code));
    }
    // Joined to the Localization folder, "../escape" would land one level up, directly in the
    // documents folder, with or without the .lproj ending.
    EXPECT_FALSE(exists(documents() + "/escape"));
    EXPECT_FALSE(exists(documents() + "/escape.lproj"));

    // The first refused locale stops the loop; the earlier one stays written, the later is not.
    platform::Error error;
    // The outcome depends on the dictionary handing out its entries in the order given. Sorted by
    // bytes, "../x" would come before "de_DE", and then nothing would be written.
    EXPECT_FALSE(NUVLocalizationPersistentService::saveLocalization(
        platform::Dictionary{{"de_DE", set}, {"../x", set}, {"fr_FR", set}}, &error));
    EXPECT_EQ(error.code, 9000);
    EXPECT_TRUE(NUVLocalizationPersistentService::zovaLocalicationsForLocale("de_DE"));
    EXPECT_FALSE(NUVLocalizationPersistentService::zovaLocalicationsForLocale("fr_FR"));
}

// Writes an archive with a single entry, replacing an archive already at the path. A failed ASSERT
// leaves just this helper, not the test that called it.
void writeZip(const std::string& path, const std::string& name, const std::string& content) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    // The 0 leaves the buffer with the caller. libzip reads it when the archive is closed, so
    // content must live until zip_close returns.
    zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
    ASSERT_GE(zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8), 0);
    ASSERT_EQ(zip_close(archive), 0);
}

TEST_F(FileServicesTest, PackageFoldersOfALocale) {
    // Asking for the URL also creates the folder, as the check below shows. An empty folder does
    // not yet count as a help package.
    auto url = NUVHelpPersistentService::helpFilePathUrl("en_US");
    std::string help = documents() + "/Common/en_US/HELP";
    ASSERT_TRUE(url);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(url->rfind("file://", 0), 0u);
    EXPECT_TRUE(exists(help));
    EXPECT_FALSE(NUVHelpPersistentService::helpPackageExists("en_US"));

    std::optional<platform::Error> reported;
    bool called = false;
    // The archive lies in the folder its content is expected in, so index.html ends up beside it.
    writeZip(help + "/HELP.zip", "index.html", "<html></html>");
    NUVHelpPersistentService::unzipHelp(help + "/HELP.zip", [&](const auto& error) {
        called = true;
        reported = error;
    });
    // Checked right after the call, so the completion must have run before unzipHelp returned.
    // Success is reported as an empty optional.
    EXPECT_TRUE(called);
    EXPECT_FALSE(reported);
    EXPECT_TRUE(exists(help + "/index.html"));
    EXPECT_TRUE(NUVHelpPersistentService::helpPackageExists("en_US"));

    ASSERT_TRUE(platform::writeFileAtomically(help + "/broken.zip", platform::Text::data("not a zip")));
    for (const auto& unzip : {NUVWelcomePersistentService::unzipWelcome, NUVHelpPersistentService::unzipHelp,
                              NUVFAQPersistentService::unzipFAQ}) {
        // Cleared before each service, so an error left by the previous one cannot pass for this
        // one's.
        reported.reset();
        unzip(help + "/broken.zip", [&](const auto& error) { reported = error; });
        ASSERT_TRUE(reported);
        EXPECT_FALSE(reported->domain.empty());
    }

    // Deleting the package removes the whole folder, including both archives, and not merely the
    // unpacked page.
    EXPECT_TRUE(NUVHelpPersistentService::deleteHelpPackage("en_US"));
    EXPECT_FALSE(exists(help));
    ASSERT_TRUE(NUVWelcomePersistentService::welcomeFilePathUrl("en_US"));
    EXPECT_TRUE(exists(documents() + "/Common/en_US/WELCOME"));
    EXPECT_TRUE(NUVWelcomePersistentService::deleteWelcomePackage("en_US"));
    EXPECT_FALSE(exists(documents() + "/Common/en_US/WELCOME"));
    ASSERT_TRUE(NUVFAQPersistentService::faqFilePathUrlForLocale("en_US"));
    platform::Error error;
    EXPECT_TRUE(NUVFAQPersistentService::deleteFAQForLocale("en_US", &error));
    EXPECT_FALSE(exists(documents() + "/Common/en_US/FAQ"));
}

TEST_F(FileServicesTest, FeedbackCaseHoldsParamsAndHalfSizeAttachments) {
    signIn(12);
    // The case id is the learner's id 12 followed by the timestamp 1700000000123, and it names the
    // folder looked for below.
    platform::Dictionary params{{"assetID", 0},
                                {"principalAssetID", 0},
                                {"partNumber", ""},
                                {"supportCategoryID", "C-1"},
                                {"feedbackResponse", "Broken"},
                                {"feedbackTimestamp", 1700000000123},
                                {"caseID", "121700000000123"}};
    NUVFeedbackPersistentService::Attachments attachments{
        {"AppScreenShot", gradient(64, 40)},
        {"library/photo-7", gradient(31, 21)},
        {"../../../Escape", gradient(8, 8)},
    };
    NUVFeedbackPersistentService::saveFeedbackParams(params, attachments);

    std::string folder = documents() + "/Users/FeedbackSubmitions/12/121700000000123";
    EXPECT_EQ(platform::PropertyList::readFile(folder + "/Params.plist"), platform::Value(params));
    EXPECT_EQ(text(folder + "/Params.plist").substr(0, 5), "<?xml");
    struct Expected {
        const char* file;
        std::uint32_t width, height;
    };
    // Sides are halved and odd ones round up: 31 x 21 becomes 15.5 x 10.5 and is stored as 16 x
    // 11. Slashes in a name turn into hyphens, so "../../../Escape" stays a plain file name inside
    // the case folder.
    for (const Expected& e : {Expected{"AppScreenShot.JPG", 32, 20}, Expected{"library-photo-7.JPG", 16, 11},
                              Expected{"..-..-..-Escape.JPG", 4, 4}}) {
        auto image = platform::Image::imageWithContentsOfFile(folder + "/" + e.file);
        ASSERT_TRUE(image) << e.file;
        EXPECT_EQ(image->width(), e.width) << e.file;
        EXPECT_EQ(image->height(), e.height) << e.file;
    }
    auto entries = platform::FileManager::defaultManager().contentsOfDirectory(folder);
    // Three pictures and Params.plist; a fifth entry would be a stray file.
    EXPECT_EQ(entries->size(), 4u);
    EXPECT_FALSE(exists(documents() + "/Escape.JPG"));

    NUVFeedbackPersistentService::deleteFeedbackCaseID("121700000000123");
    EXPECT_FALSE(exists(folder));
    EXPECT_EQ(NUVFeedbackPersistentService::feedbackCaseFolderPath(".."), std::nullopt);
    // A slash is refused in this path query, whereas the save above replaced it.
    EXPECT_EQ(NUVFeedbackPersistentService::imageFilePathForCase("1", "a/b"), std::nullopt);

    signOut();
    // Without a learner nothing is saved. The folder was deleted above, so its absence here shows
    // that this call did not create it again.
    NUVFeedbackPersistentService::saveFeedbackParams(params, attachments);
    EXPECT_FALSE(exists(folder));
}

}  // namespace

}  // namespace fileservicestest
