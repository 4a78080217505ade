/*
 * Checks which other apps count as installed, judged by a list of URL schemes, and what opening
 * their addresses does. The list comes from an environment variable, or from a list set in code,
 * which takes precedence. canOpen() and open() consult it, and a successful open is added to a
 * static record in place of starting anything. Since the variable, the list and the record all
 * belong to the process, the fixture clears them before and after each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/services/ExternalURLOpener.hpp"

namespace {

using platform::ExternalURLOpener;

class InstalledURLSchemesTest : public ::testing::Test {
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    static void clear() {
        unsetenv("ZOVA_INSTALLED_URL_SCHEMES");
        // nullopt takes the list set in code away; an empty list would stay in force and mean that
        // no app is installed.
        ExternalURLOpener::setInstalledURLSchemes(std::nullopt);
        ExternalURLOpener::resetInstalledAppOpens();
    }
};

TEST_F(InstalledURLSchemesTest, TheSettingIsACommaListOfSchemes) {
    struct Case {
        const char* setting;
        std::vector<std::string> schemes;
    };
    const Case cases[] = {
        {"", {}},
        {"zovapublic", {"zovapublic"}},
        {" zovapublic , ZovaEnterprise ", {"zovapublic", "zovaenterprise"}},
        // Blank entries, repeats and what is not a scheme are dropped.
        {",zovapublic,,zovapublic,bad scheme,9lives,x-y.z+1,", {"zovapublic", "x-y.z+1"}},
        {"a://b,zova", {"zova"}},
    };
    for (const auto& test : cases) {
        ASSERT_EQ(setenv("ZOVA_INSTALLED_URL_SCHEMES", test.setting, 1), 0);
        EXPECT_EQ(ExternalURLOpener::installedURLSchemes(), test.schemes) << test.setting;
    }
    std::string many;
    // Builds "s0,s1,...,s99,": 100 different valid schemes, so a shorter result comes from the
    // limit and not from dropped repeats.
    for (int i = 0; i < 100; ++i) many += "s" + std::to_string(i) + ",";
    ASSERT_EQ(setenv("ZOVA_INSTALLED_URL_SCHEMES", many.c_str(), 1), 0);
    EXPECT_EQ(ExternalURLOpener::installedURLSchemes().size(), ExternalURLOpener::MaxInstalledSchemes);

    // A test's list replaces the setting until it is taken away.
    ExternalURLOpener::setInstalledURLSchemes(std::vector<std::string>{"ZovaPublic", "not one"});
    EXPECT_EQ(ExternalURLOpener::installedURLSchemes(), std::vector<std::string>{"zovapublic"});
    ExternalURLOpener::setInstalledURLSchemes(std::nullopt);
    EXPECT_EQ(ExternalURLOpener::installedURLSchemes().size(), ExternalURLOpener::MaxInstalledSchemes);
}

TEST_F(InstalledURLSchemesTest, AnInstalledAppsAddressCanBeOpenedAndOpeningItOnlyRecordsIt) {
    ExternalURLOpener::setInstalledURLSchemes(std::vector<std::string>{"zovapublic"});
    struct Case {
        const char* url;
        bool canOpen;
        bool recorded;
    };
    // A scheme matches in either case and needs its colon but no slashes, so "zovapublic:plain"
    // opens and a bare "zovapublic" does not.
    const Case cases[] = {
        {"zovapublic://helloworld", true, true},
        {"ZOVAPUBLIC://helloworld", true, true},
        {"zovapublic:plain", true, true},
        {"zovaenterprise://helloworld", false, false},
        {"sms:+15550100", false, false},
        {"zovapublic", false, false},
        {"", false, false},
        {ExternalURLOpener::AppSettingsURL, false, false},
    };
    // Compared after every case, so a refused address that was recorded anyway shows at once.
    // Addresses are recorded as given: the uppercase one keeps its capitals although its scheme
    // matched in lowercase.
    std::vector<std::string> expected;
    for (const auto& test : cases) {
        EXPECT_EQ(ExternalURLOpener::canOpen(test.url), test.canOpen) << test.url;
        EXPECT_EQ(ExternalURLOpener::open(test.url), test.recorded) << test.url;
        if (test.recorded) expected.push_back(test.url);
        EXPECT_EQ(ExternalURLOpener::installedAppOpens(), expected) << test.url;
    }
    // The web still answers as before, and is not taken for an installed app.
    EXPECT_TRUE(ExternalURLOpener::canOpen("https://store.example/app"));
    EXPECT_FALSE(ExternalURLOpener::canOpen("https:///nohost"));

    // The environment variable is unset here, so this checks that an empty list also refuses what
    // was accepted a moment ago.
    ExternalURLOpener::setInstalledURLSchemes(std::vector<std::string>{});
    EXPECT_FALSE(ExternalURLOpener::canOpen("zovapublic://helloworld"));
    EXPECT_FALSE(ExternalURLOpener::open("zovapublic://helloworld"));
    ExternalURLOpener::resetInstalledAppOpens();
    EXPECT_TRUE(ExternalURLOpener::installedAppOpens().empty());
}

}  // namespace
