/*
 * Checks that a CatalogueTexts object gives rendered screens their localized texts while it lives,
 * and that the earlier container root and the bare keys are back once it is destroyed. The tests
 * load tables into such an object, render a screen through the shared catalogue, and search its
 * description for a text or a key. Block scopes decide when the tables are in force, so moving a
 * check across a closing brace changes what it proves.
 */
#include "tools/galleries/CatalogueTexts.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Platform/foundation/Error.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "tools/galleries/AllGalleries.hpp"

namespace {

using zova::CatalogueTexts;

// Returns the description that write gives for a screen, with the image path in the given folder.
// A failed write is recorded as a test failure and yields an empty string, so a caller's "key not
// found" check cannot hide it.
std::string describeScreen(const std::string& name, const std::string& folder) {
    auto& catalogue = platform::ScreenCatalogue::shared();
    // The catalogue is shared by the whole process, so the galleries are registered only when the
    // wanted screen is not there yet.
    if (!catalogue.contains(name)) zova::registerAllGalleries(catalogue);
    platform::Error error;
    auto text = catalogue.write(name, {}, folder + "/" + name + ".png", &error);
    EXPECT_TRUE(text) << error.localizedDescription();
    return text.value_or("");
}

class CatalogueTextsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folders.
        scratch_ = std::filesystem::temp_directory_path() / ("catalogue-texts-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(scratch_);
    }
    void TearDown() override { std::filesystem::remove_all(scratch_); }
    std::filesystem::path scratch_;
};

TEST_F(CatalogueTextsTest, ScreensShowTheTenantsTextsInsteadOfTheirKeys) {
    {
        // Must be loaded before the screen is described, and must end with this block so that the
        // second rendering below runs without tables.
        CatalogueTexts texts;
        platform::Error error;
        ASSERT_TRUE(texts.load(CatalogueTexts::tenantDataDirectory(), &error)) << error.localizedDescription();
        auto page = describeScreen("learn.page", scratch_.string());
        EXPECT_NE(page.find("Label \"Overview\""), std::string::npos) << page;
        EXPECT_NE(page.find("Label \"Rate this content\""), std::string::npos) << page;
        EXPECT_EQ(page.find("NUV.LEARN.ASSET"), std::string::npos) << page;
    }
    // Without the tables the same screen shows the key: the check above is not met by chance.
    auto page = describeScreen("learn.page", scratch_.string());
    EXPECT_NE(page.find("NUV.LEARN.ASSET.DETAIL.OVERVIEW.TITLE"), std::string::npos) << page;
}

// The learn pager and its search as the tenant's learner sees them: a key missing from the tables
// shows as the key itself.
TEST_F(CatalogueTextsTest, TheLearnPagerAndItsSearchShowNoKey) {
    for (const char* screen : {"learn.pager", "learn.search", "learn.search.active"}) {
        SCOPED_TRACE(screen);
        // A new object for each screen, so no pass depends on tables left by the one before.
        CatalogueTexts texts;
        platform::Error error;
        ASSERT_TRUE(texts.load(CatalogueTexts::tenantDataDirectory(), &error)) << error.localizedDescription();
        auto text = describeScreen(screen, scratch_.string());
        EXPECT_EQ(text.find("NUV."), std::string::npos) << text;
    }
}

TEST_F(CatalogueTextsTest, TheTablesLiveInAPrivateContainerThatGoesWithTheRun) {
    const std::string before = platform::AppContainer::root();
    std::string root;
    {
        CatalogueTexts texts;
        root = texts.root();
        ASSERT_FALSE(root.empty());
        EXPECT_NE(root, before);
        EXPECT_EQ(platform::AppContainer::root(), root);
        struct stat info {};
        ASSERT_EQ(::stat(root.c_str(), &info), 0);
        // The mask drops the file type bits and leaves the permissions: everything for the owner,
        // nothing for group or others.
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        platform::Error error;
        ASSERT_TRUE(texts.load(CatalogueTexts::tenantDataDirectory(), &error)) << error.localizedDescription();
        EXPECT_TRUE(std::filesystem::exists(root + "/Documents/Localization/en_US.lproj/Localizable.strings"));
        EXPECT_TRUE(std::filesystem::exists(root + "/Documents/Localization/de_DE.lproj/Localizable.strings"));
        EXPECT_EQ(zova::NUVLocalization::sharedLocalizer().localizedStringForKey("NUV.ALERT.CANCEL.TITLE"), "Cancel");
    }
    EXPECT_EQ(platform::AppContainer::root(), before);
    EXPECT_FALSE(std::filesystem::exists(root));
    // With the tables gone, the lookup answers with the key itself.
    EXPECT_EQ(zova::NUVLocalization::sharedLocalizer().localizedStringForKey("NUV.ALERT.CANCEL.TITLE"),
              "NUV.ALERT.CANCEL.TITLE");
}

TEST_F(CatalogueTextsTest, DataThatIsMissingOrOfTheWrongShapeIsRefusedWithItsFileNamed) {
    // One broken data folder: the contents of its two files and the text that the error must
    // contain, either a file name or the locale whose table is unusable.
    struct Case {
        const char* name;
        const char* localizations;  // nullptr: no file
        const char* learner;
        const char* named;
    };
    const Case cases[] = {
        {"no tables", nullptr, R"({"profile": {"preferredLocaleCode": "en_US"}})", "localizations.json"},
        {"tables not JSON", "not json", R"({"profile": {"preferredLocaleCode": "en_US"}})", "localizations.json"},
        {"no learner", R"({"en_US": {"ZOVA": {"K": "V"}}})", nullptr, "learner.json"},
        {"learner without locale", R"({"en_US": {"ZOVA": {"K": "V"}}})", R"({"profile": {}})", "learner.json"},
        {"no table for the locale", R"({"de_DE": {"ZOVA": {"K": "V"}}})",
         R"({"profile": {"preferredLocaleCode": "en_US"}})", "en_US"},
        {"table set not an object", R"({"en_US": "text"})", R"({"profile": {"preferredLocaleCode": "en_US"}})",
         "en_US"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto folder = scratch_ / c.name;
        std::filesystem::create_directories(folder);
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // load reads it. A null text leaves the file out.
        if (c.localizations) std::ofstream(folder / "localizations.json") << c.localizations;
        if (c.learner) std::ofstream(folder / "learner.json") << c.learner;
        CatalogueTexts texts;
        platform::Error error;
        EXPECT_FALSE(texts.load(folder.string(), &error));
        EXPECT_NE(error.localizedDescription().find(c.named), std::string::npos) << error.localizedDescription();
        EXPECT_FALSE(std::filesystem::exists(texts.root() + "/Documents/Localization"));
        // Several cases do define "K" as "V", so getting "K" back shows that a refused load put no
        // table into use.
        EXPECT_EQ(zova::NUVLocalization::sharedLocalizer().localizedStringForKey("K"), "K");
    }
}

}  // namespace
