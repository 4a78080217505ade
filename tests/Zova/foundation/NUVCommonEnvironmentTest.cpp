/*
 * Checks what is derived from the environments property list: the current environment and its
 * details, page addresses, content hosts, the sign-on cookie name and the shared content folder.
 * Most tests write a small list into the test bundle and then call the static functions, which
 * find it through the main bundle path. Results also depend on Info.plist, the session's corporate
 * flag and the ZOVA_LOCAL_BACKEND_PORT variable, so a test sets those it needs before calling, and
 * the base fixture clears them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "FoundationTestSupport.hpp"
#include "Platform/foundation/PropertyList.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "tests/support/SourceTree.hpp"

using testing::UnorderedElementsAre;
using zova::NUVCommon;

namespace {

// The two content hosts are parameters because the address tests must tell plain from secure; the
// other two entries are the same for every caller.
platform::Dictionary hosts(const std::string& content, const std::string& secure) {
    return platform::Dictionary{{"host", "api.example.test"},
                                {"contentHost", content},
                                {"contentHostSecure", secure},
                                {"welcomeFallbackHost", "https://welcome.example.test"}};
}

class NUVCommonEnvironmentTest : public zovatest::FoundationTest {};

TEST_F(NUVCommonEnvironmentTest, BundledResourceDefaultsToTheLocalBackEnd) {
    useBundledResources();
    EXPECT_EQ(NUVCommon::environment(), "LOCAL");
    auto details = NUVCommon::environmentDetails();
    ASSERT_TRUE(details);
    // Port 8080 is the resource's own value, and it shows here only because SetUp has unset the
    // port variable.
    EXPECT_EQ((*details)["host"].textValue(), "127.0.0.1:8080");
    EXPECT_EQ((*details)["hostIsSecure"].boolValue(), false);
    EXPECT_TRUE((*details)["configuration"].isDictionary());

    // The content address list takes both keys from every environment.
    auto resource = platform::PropertyList::readFile(zovatest::sourcePath("resources/NUV-Environments.plist"));
    ASSERT_TRUE(resource);
    // This pointer refers to data inside resource, which must stay alive while the loop below uses
    // it.
    const platform::Dictionary* environments = (*resource)["Environments"].dictionary();
    ASSERT_TRUE(environments);
    // Reads the property list itself, since environmentDetails would give only the current
    // environment.
    for (const char* name : {"LOCAL", "QA", "PROD"}) {
        SCOPED_TRACE(name);
        const platform::Value& environment = (*environments)[name];
        EXPECT_TRUE(environment["contentHost"].isText());
        EXPECT_TRUE(environment["contentHostSecure"].isText());
    }
}

TEST_F(NUVCommonEnvironmentTest, MissingResourceOrEnvironmentGivesNothing) {
    // The test bundle is still an empty folder here, so each lookup has to cope without the
    // resource.
    EXPECT_EQ(NUVCommon::environment(), std::nullopt);
    EXPECT_EQ(NUVCommon::environmentDetails(), std::nullopt);
    EXPECT_EQ(NUVCommon::helpURLStringForLocale("en_US"), std::nullopt);
    EXPECT_TRUE(NUVCommon::contentURLListFromEnvironments().empty());

    // The current name has no entry of its own. The name is still reported, but there is no
    // fallback to QA's details.
    writeEnvironments("STAGING", {{"QA", hosts("http://c", "https://c")}});
    EXPECT_EQ(NUVCommon::environment(), "STAGING");
    EXPECT_EQ(NUVCommon::environmentDetails(), std::nullopt);
    EXPECT_EQ(NUVCommon::courseQSPPackageURL(), std::nullopt);
}

TEST_F(NUVCommonEnvironmentTest, PublicPageAddresses) {
    writeEnvironments("QA", {{"QA", hosts("http://plain.example.test", "https://secure.example.test")}});
    struct Case {
        // A plain function pointer lets one loop call all the address functions, which share this
        // signature.
        std::optional<std::string> (*operation)(std::string_view);
        const char* expected;
    };
    // These addresses start from contentHostSecure, apart from the fallback welcome package, which
    // has a host of its own. Some paths contain 1.0 before the locale and others do not, so the
    // path cannot be built by one common pattern.
    const Case cases[] = {
        {NUVCommon::welcomeURLStringForLocale, "https://secure.example.test/public/zova_about/1.0/en_US/index.html"},
        {NUVCommon::helpURLStringForLocale, "https://secure.example.test/public/zova_help/1.0/en_US/index.html"},
        {NUVCommon::tosURLStringForLocale, "https://secure.example.test/public/zova_tos/1.0/en_US/index.html"},
        {NUVCommon::privacyPolicyURLStringForLocale,
         "https://secure.example.test/public/zova_privacypolicy/en_US/index.html"},
        {NUVCommon::mediaUploadTCURLStringForLocale,
         "https://secure.example.test/public/zova_mediauploadtc/en_US/index.html"},
        {NUVCommon::deviceRegistrationURLStringForLocale,
         "https://secure.example.test/public/zova_device/en_US/index.html"},
        {NUVCommon::faqURLStringForLocale, "https://secure.example.test/public/zova_faq/1.0/en_US/FAQ/index.html"},
        {NUVCommon::fallbackWelcomeURLStringForLocale, "https://welcome.example.test/zova_welcome/1.0/en_US/WELCOME.zip"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.operation("en_US"), c.expected);
    // The course package uses the plain content host, and its address has no locale.
    EXPECT_EQ(NUVCommon::courseQSPPackageURL(), "http://plain.example.test/public/zova_build/course_qsp_package/index.html");
}

TEST_F(NUVCommonEnvironmentTest, ContentURLListHoldsEachHostOnce) {
    platform::Dictionary withoutSecure{{"contentHost", "http://other.test"}};
    writeEnvironments("QA", {{"QA", hosts("http://shared.test", "https://secure-qa.test")},
                             {"PROD", hosts("http://shared.test", "https://secure.test")},
                             {"BROKEN", withoutSecure}});
    // The order of the list is left open, so callers should not rely on it.
    EXPECT_THAT(NUVCommon::contentURLListFromEnvironments(),
                UnorderedElementsAre("http://shared.test", "https://secure-qa.test", "https://secure.test",
                                     "http://other.test"));
}

TEST_F(NUVCommonEnvironmentTest, QAQueryItemIsAddedOnce) {
    struct Case {
        const char* input;
        std::optional<std::string> expected;
    };
    // Only the exact pair env=zovaqa counts as present: env=prod stays and the new item follows
    // it. The item goes before a fragment, existing escapes such as %20 are not encoded again, and
    // text that does not parse as a URL gives nothing.
    const Case cases[] = {
        {"https://cdn.test/pkg.zip", "https://cdn.test/pkg.zip?env=zovaqa"},
        {"https://cdn.test/pkg.zip?env=zovaqa", "https://cdn.test/pkg.zip?env=zovaqa"},
        {"https://cdn.test/pkg.zip?a=1&b=two%20words", "https://cdn.test/pkg.zip?a=1&b=two%20words&env=zovaqa"},
        {"https://cdn.test/pkg.zip?env=prod", "https://cdn.test/pkg.zip?env=prod&env=zovaqa"},
        {"https://cdn.test/pkg.zip?b=2&env=zovaqa&c=3", "https://cdn.test/pkg.zip?b=2&env=zovaqa&c=3"},
        {"https://cdn.test/pkg.zip#part", "https://cdn.test/pkg.zip?env=zovaqa#part"},
        {"not a url", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(NUVCommon::appendQAQueryParamToURLString(c.input), c.expected);
    }
}

TEST_F(NUVCommonEnvironmentTest, CookieNameFollowsEnvironmentFamilyAndLearnerKind) {
    // Written once before the loop; writeEnvironments replaces a different file in the same
    // folder, so these names stay available for each row.
    writeResource("Info.plist", platform::Dictionary{{"NUVSignOnCookieName", "STD"},
                                                     {"NUVCorpSignOnCookieName", "CORP"}});
    struct Case {
        const char* environment;
        bool corporate;
        const char* expected;
    };
    // The corporate flag picks the base name, and the environment decides the suffix: PROD,
    // PROD-ETE and PROD-KVB use the name as it is, the others add "-uat". Case matters, as "Prod"
    // gets the suffix.
    const Case cases[] = {
        {"PROD", false, "STD"},       {"PROD", true, "CORP"},         {"PROD-ETE", true, "CORP"},
        {"PROD-KVB", false, "STD"},   {"QA", false, "STD-uat"},       {"QA", true, "CORP-uat"},
        {"Prod", false, "STD-uat"},   {"LOCAL", true, "CORP-uat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.environment) + (c.corporate ? " corporate" : " standard"));
        writeEnvironments(c.environment, {{c.environment, hosts("http://c", "https://c")}});
        zova::NUVAppSession::sharedSession().setCorpUser(c.corporate);
        EXPECT_EQ(NUVCommon::cookieName(), c.expected);
    }
}

TEST_F(NUVCommonEnvironmentTest, CookieNameNeedsTheBuildSetting) {
    // No Info.plist is written in this test, so there is no base name to build on, even for PROD.
    writeEnvironments("PROD", {{"PROD", hosts("http://c", "https://c")}});
    EXPECT_EQ(NUVCommon::cookieName(), std::nullopt);
}

TEST_F(NUVCommonEnvironmentTest, LocalBackEndPortSettingMovesOnlyTheLocalEnvironment) {
    // The entries cover the shapes a host can take: with a port, without one, and as a URL with a
    // path or a query. The boolean must pass through unchanged.
    platform::Dictionary local{{"host", "127.0.0.1:8080"},
                               {"host-corp", "127.0.0.1"},
                               {"hostIsSecure", false},
                               {"contentHost", "http://127.0.0.1:8080"},
                               {"contentHostSecure", "http://127.0.0.1:8080/secure"},
                               {"telemetricsHost", "http://127.0.0.1:8080/telemetrics?x=1"}};
    // QA deliberately uses port 8080 too, which shows that the change goes by environment and not
    // by searching for that number.
    writeEnvironments("LOCAL", {{"LOCAL", local}, {"QA", hosts("http://qa.test:8080", "https://qa.test")}});

    ::setenv("ZOVA_LOCAL_BACKEND_PORT", "5123", 1);
    auto details = NUVCommon::environmentDetails();
    ASSERT_TRUE(details);
    EXPECT_EQ((*details)["host"].textValue(), "127.0.0.1:5123");
    // This host had no port, so the setting adds one instead of replacing it.
    EXPECT_EQ((*details)["host-corp"].textValue(), "127.0.0.1:5123");
    EXPECT_EQ((*details)["hostIsSecure"].boolValue(), false);
    EXPECT_EQ((*details)["contentHost"].textValue(), "http://127.0.0.1:5123");
    EXPECT_EQ((*details)["contentHostSecure"].textValue(), "http://127.0.0.1:5123/secure");
    EXPECT_EQ((*details)["telemetricsHost"].textValue(), "http://127.0.0.1:5123/telemetrics?x=1");
    // Addresses built from the details follow the new port as well, and the path after the port is
    // kept.
    EXPECT_EQ(NUVCommon::helpURLStringForLocale("de_DE"), "http://127.0.0.1:5123/secure/public/zova_help/1.0/de_DE/index.html");
    // The list spans all environments: the local addresses carry 5123 while QA keeps its 8080.
    EXPECT_THAT(NUVCommon::contentURLListFromEnvironments(),
                UnorderedElementsAre("http://127.0.0.1:5123", "http://127.0.0.1:5123/secure", "http://qa.test:8080",
                                     "https://qa.test"));

    // A value that is not wholly a number from 1 to 65535 is ignored, and the resource's own port
    // stands. For instance, "12a" is not read as 12, and 70000 is too large for a port.
    for (const char* unusable : {"", "http", "0", "70000", "12a"}) {
        SCOPED_TRACE(unusable);
        ::setenv("ZOVA_LOCAL_BACKEND_PORT", unusable, 1);
        EXPECT_EQ((*NUVCommon::environmentDetails())["host"].textValue(), "127.0.0.1:8080");
    }
}

TEST_F(NUVCommonEnvironmentTest, SharedContentFolderStaysInsideTheContainer) {
    struct Case {
        const char* value;
        std::optional<std::string> relative;  // below the container; nothing: refused
    };
    // The path is resolved before it is judged: "Documents/a/../Shared" stays inside and is
    // accepted, while "Documents/../../elsewhere" climbs out and is refused. Absolute paths and
    // the container itself are refused too. A trailing slash is kept.
    const Case cases[] = {
        {"Library/Application Support/SharedContent", "Library/Application Support/SharedContent"},
        {"Documents/./Shared/", "Documents/Shared/"},
        {"Documents/a/../Shared", "Documents/Shared"},
        {"/etc", std::nullopt},
        {"../elsewhere", std::nullopt},
        {"Documents/../../elsewhere", std::nullopt},
        {".", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        platform::Dictionary details = hosts("http://c", "https://c");
        details.set("sharedContentURL", c.value);
        writeEnvironments("QA", {{"QA", details}});
        // A refused folder reads as no text, while the rest of the environment's details are still
        // returned.
        auto resolved = (*NUVCommon::environmentDetails())["sharedContentURL"].textValue();
        if (c.relative)
            EXPECT_EQ(resolved, containerPath() + "/" + *c.relative);
        else
            EXPECT_EQ(resolved, std::nullopt);
    }
}

}  // namespace
