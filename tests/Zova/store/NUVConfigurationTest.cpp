/*
 * Checks how configuration values are found and what the app derives from them. A value comes from
 * a stored property list if it is there, else from the defaults of the current environment. The
 * shared configuration keeps the file's contents after the first read, so a changed file counts
 * only after clear(), which the fixture's storeFile calls for its cases. On top of these lookups
 * the tests cover the offer of a newer build, the cellular download limit and the poll interval,
 * the last in separate processes because it is fixed at its first reading.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/Text.hpp"
#include "StoreTestSupport.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/foundation/NUVConfiguration.hpp"
#include "Zova/store/NUVPersistentService.hpp"

using zova::NUVConfiguration;

namespace {

class NUVConfigurationTest : public zovatest::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        // An environment without defaults; a case that needs some, or another name, calls this
        // again and replaces it.
        useEnvironment("QA", {});
    }

    // Puts the defaults under "configuration" in the environment and writes the app's own version
    // and build, 4.2.0 and 120, which the version cases compare against.
    void useEnvironment(const std::string& name, platform::Dictionary defaults) {
        writeEnvironment(name, platform::Dictionary{{"host", "api.invalid"}, {"configuration", std::move(defaults)}});
        writeResource("Info.plist", platform::Value(platform::Dictionary{{"CFBundleShortVersionString", "4.2.0"},
                                                                         {"NUVBuildNumber", "120"}}));
    }

    // Clears after writing, so that the next lookup loads the new file. Writing without the clear
    // would leave earlier values in force, as the test of reading once relies on.
    void storeFile(platform::Dictionary values) {
        ASSERT_TRUE(platform::PropertyList::writeFile(zova::NUVPersistentService::configurationFilePath(),
                                                      platform::Value(std::move(values)),
                                                      platform::PropertyList::Format::Binary));
        NUVConfiguration::sharedConfiguration().clear();
    }

    // Gives nullopt when neither the file nor the defaults have the key.
    static std::optional<platform::Value> value(const std::string& key) {
        return NUVConfiguration::sharedConfiguration().valueForKey(key);
    }
};

TEST_F(NUVConfigurationTest, FileValuesWinOverTheEnvironmentDefaults) {
    useEnvironment("QA", {{"AUTO_REFRESH_INTERVAL_IN_SECONDS", 900}, {"VERSION", "default"}});
    EXPECT_EQ(value("AUTO_REFRESH_INTERVAL_IN_SECONDS"), platform::Value(900));
    EXPECT_EQ(value("SYNC_ON_UPDATE"), std::nullopt);

    // The interval goes from the default 900 to the file's 60, and a key the defaults lack is
    // found in the file.
    storeFile({{"AUTO_REFRESH_INTERVAL_IN_SECONDS", 60}, {"VERSION", ""}, {"SYNC_ON_UPDATE", true}});
    EXPECT_EQ(value("AUTO_REFRESH_INTERVAL_IN_SECONDS"), platform::Value(60));
    // An empty text is a value: no fall-back.
    EXPECT_EQ(value("VERSION"), platform::Value(""));
    EXPECT_EQ(value("SYNC_ON_UPDATE"), platform::Value(true));
}

TEST_F(NUVConfigurationTest, TheFileIsReadOnceUntilCleared) {
    storeFile({{"MAX_VIEWAS_RECENTS", 5}});
    EXPECT_EQ(value("MAX_VIEWAS_RECENTS"), platform::Value(5));
    // Written directly and not through storeFile, whose clear() would hide what is tested here. It
    // uses XML where storeFile uses binary, so the 9 read at the end also shows that both formats
    // are understood.
    ASSERT_TRUE(platform::PropertyList::writeFile(zova::NUVPersistentService::configurationFilePath(),
                                                  platform::Value(platform::Dictionary{{"MAX_VIEWAS_RECENTS", 9}}),
                                                  platform::PropertyList::Format::XML));
    // The file on disk already says 9; the 5 comes from the contents kept in memory.
    EXPECT_EQ(value("MAX_VIEWAS_RECENTS"), platform::Value(5));
    EXPECT_EQ(NUVConfiguration::sharedConfiguration().currentConfiguration(),
              (platform::Dictionary{{"MAX_VIEWAS_RECENTS", 5}}));
    NUVConfiguration::sharedConfiguration().clear();
    EXPECT_EQ(value("MAX_VIEWAS_RECENTS"), platform::Value(9));
}

TEST_F(NUVConfigurationTest, AnUnreadableFileGivesTheDefaults) {
    useEnvironment("QA", {{"MAX_COLLECTIONS_DISPLAYED", 12}});
    // Plain text that is no property list, so parsing fails although the file exists.
    ASSERT_TRUE(platform::writeFileAtomically(zova::NUVPersistentService::configurationFilePath(),
                                              platform::Text::data("garbage")));
    EXPECT_EQ(value("MAX_COLLECTIONS_DISPLAYED"), platform::Value(12));
    // A file that cannot be read gives no dictionary at all, not an empty one.
    EXPECT_EQ(NUVConfiguration::sharedConfiguration().currentConfiguration(), std::nullopt);
}

struct VersionCase {
    const char* name;
    const char* environment;
    platform::Dictionary file;
    std::optional<std::string> expected;
};

TEST_F(NUVConfigurationTest, NewerBuildOffered) {
    // The app is version "4.2.0", build "120".
    const VersionCase cases[] = {
        {"update required wins", "PROD", {{"UPDATE_REQUIRED", true}, {"VERSION", "5.0"}}, std::nullopt},
        {"update required as text", "QA", {{"UPDATE_REQUIRED", "YES"}, {"LATEST_BUILD_NUMBER", "200"}}, std::nullopt},
        {"prod, other version", "PROD", {{"VERSION", "4.3.0"}, {"LATEST_BUILD_NUMBER", "200"}}, "4.3.0"},
        {"prod, older version text still differs", "PROD", {{"VERSION", "4.1.0"}}, "4.1.0"},
        {"prod, same version ignores the build", "PROD", {{"VERSION", "4.2.0"}, {"LATEST_BUILD_NUMBER", "200"}},
         std::nullopt},
        {"prod, empty version compares builds", "PROD", {{"VERSION", ""}, {"LATEST_BUILD_NUMBER", "121"}}, "121"},
        {"qa ignores the version", "QA", {{"VERSION", "9.9.9"}, {"LATEST_BUILD_NUMBER", "120"}}, std::nullopt},
        {"qa, newer build", "QA", {{"VERSION", "9.9.9"}, {"LATEST_BUILD_NUMBER", "121"}}, "121"},
        {"build as a number", "QA", {{"LATEST_BUILD_NUMBER", 500}}, std::nullopt},
        {"empty build", "QA", {{"LATEST_BUILD_NUMBER", ""}}, std::nullopt},
        {"update not required", "QA", {{"UPDATE_REQUIRED", false}, {"LATEST_BUILD_NUMBER", "1000"}}, "1000"},
        {"prod-like name is not prod", "PROD-ETE", {{"VERSION", "4.3.0"}, {"LATEST_BUILD_NUMBER", "119"}}, std::nullopt},
        {"nothing sent", "PROD", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The environment's name takes part in the decision, so each row writes its own before
        // storing its file.
        useEnvironment(c.environment, {});
        storeFile(c.file);
        EXPECT_EQ(NUVConfiguration::newSoftwareVersionString(), c.expected);
    }
}

TEST_F(NUVConfigurationTest, CellularDownloadLimit) {
    // With the key in neither place the limit is 0.
    EXPECT_EQ(zova::NUVCommon::maxDownloadableAssetSizeInWWAN(), 0);
    useEnvironment("QA", {{"MAX_ALLOWED_ASSET_DOWNLOAD_SIZE_ON_CELULAR", 104857600}});
    // The new default is seen without a clear(): no file value stands in front of it.
    EXPECT_EQ(zova::NUVCommon::maxDownloadableAssetSizeInWWAN(), 104857600);
    // The file wins over the default again, and a number sent as text is converted.
    storeFile({{"MAX_ALLOWED_ASSET_DOWNLOAD_SIZE_ON_CELULAR", "2048"}});
    EXPECT_EQ(zova::NUVCommon::maxDownloadableAssetSizeInWWAN(), 2048);
}

// The interval is read once per process, so each reading runs in a process of its own.
class NUVConfigurationPollIntervalTest : public NUVConfigurationTest {
protected:
    void SetUp() override {
        NUVConfigurationTest::SetUp();
        // In this style the child process starts the test program afresh and runs the test again
        // up to the statement, so the child begins without an interval read earlier.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

TEST_F(NUVConfigurationPollIntervalTest, ReadOnceAsAPositiveInteger) {
    struct Case {
        const char* name;
        std::optional<platform::Value> value;
        std::optional<std::int64_t> expected;
    };
    // Text is accepted when it holds an integer, so "45" gives 45. The real 2.5 is turned down and
    // not cut to 2, and zero fails because the interval has to be positive.
    const Case cases[] = {
        {"integer", platform::Value(60), 60},
        {"integer text", platform::Value("45"), 45},
        {"missing", std::nullopt, std::nullopt},
        {"not an integer", platform::Value("soon"), std::nullopt},
        {"real", platform::Value(2.5), std::nullopt},
        {"zero", platform::Value(0), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The child reads the interval, stores 999 and reads again; it exits with 0 only if both
        // readings equal the expected value. For the rows without a usable value this means that
        // the missing result is kept too, even once a good value is in the file. The parent makes
        // no reading of its own.
        EXPECT_EXIT(
            {
                platform::Dictionary file;
                if (c.value) file.set("LOCATION_UPDATE_POLL_INTERVAL_IN_SECONDS", *c.value);
                storeFile(file);
                bool first = NUVConfiguration::storeLocationPollInterval() == c.expected;
                storeFile({{"LOCATION_UPDATE_POLL_INTERVAL_IN_SECONDS", 999}});
                bool kept = NUVConfiguration::storeLocationPollInterval() == c.expected;
                std::exit(first && kept ? 0 : 1);
            },
            testing::ExitedWithCode(0), "");
    }
}

}  // namespace
