/*
 * Runs the package downloads (welcome, help, FAQ) and the display text downloads against a local
 * test backend, then checks what was requested and what ended up on disk. A test registers replies
 * through the fixture's routes, starts a fetch with a ServiceAnswer collecting the outcome, waits
 * for that answer, and only then looks at counts, recorded requests and folders. The configuration
 * file, the signed-in learner, the localizer and the package folders are process-wide or on disk,
 * so the fixture resets part of them around each test and single tests remove what else they
 * depend on. Loops over cases clear the recorded requests before each fetch where they count them,
 * so that a count belongs to one case.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ApiTestSupport.hpp"
#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/PropertyList.hpp"
#include "Platform/storage/FileManager.hpp"
#include "ServiceAnswer.hpp"
#include "Zova/api/NUVFAQNetworkService.hpp"
#include "Zova/api/NUVHelpNetworkService.hpp"
#include "Zova/api/NUVLocalizationNetworkService.hpp"
#include "Zova/api/NUVWelcomeNetworkService.hpp"
#include "Zova/api/internal/PackageDownload.hpp"
#include "Zova/archive/NUVFAQPersistentService.hpp"
#include "Zova/archive/NUVHelpPersistentService.hpp"
#include "Zova/archive/NUVLocalizationPersistentService.hpp"
#include "Zova/archive/NUVWelcomePersistentService.hpp"
#include "Zova/foundation/NUVConfiguration.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "tests/support/backend/HoldGate.hpp"
#include "tests/support/backend/PackageRoutes.hpp"

namespace apitest {
namespace {

using zova::NUVFAQNetworkService;
using zova::NUVHelpNetworkService;
using zova::NUVLocalizationNetworkService;
using zova::NUVWelcomeNetworkService;
using zovatest::PackageRoutes;

// A missing folder value, an unreadable directory and an empty directory all give an empty list,
// so an empty result alone does not prove that the folder exists. Sorting makes the result
// comparable with a literal list whatever order the file system returns.
std::vector<std::string> entriesOf(const std::optional<std::string>& folder) {
    if (!folder) return {};
    auto entries = platform::FileManager::defaultManager().contentsOfDirectory(*folder).value_or(std::vector<std::string>{});
    std::sort(entries.begin(), entries.end());
    return entries;
}

// A file that cannot be read gives the same empty string as an empty file, so callers compare with
// text that is not empty.
std::string fileText(const std::string& path) {
    auto bytes = platform::readFile(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// ASSERT_TRUE in a helper returns from the helper only. A failed write marks the test as failed,
// but the calling test runs on.
void writeText(const std::string& path, const std::string& text) {
    ASSERT_TRUE(platform::writeFileAtomically(path, platform::Data(text.begin(), text.end())));
}

class NUVPackageServicesTest : public ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        // Packages left on disk by an earlier test or run would satisfy the folder checks without
        // any download. The results are ignored because there may be nothing to delete. Stored
        // display texts are not removed here, so tests that need a text file to be absent delete
        // it themselves.
        for (const char* code : {"fr_FR", "de_DE", "en_US"}) {
            (void)zova::NUVWelcomePersistentService::deleteWelcomePackage(code);
            (void)zova::NUVHelpPersistentService::deleteHelpPackage(code);
            (void)zova::NUVFAQPersistentService::deleteFAQForLocale(code, nullptr);
        }
        setConfiguration({});
    }
    void TearDown() override {
        // The configuration file and the shared localizer outlive the fixture. Resetting both
        // keeps the own-server flag and the texts of this test out of the next one.
        setConfiguration({});
        zova::NUVLocalization::sharedLocalizer().clear();
        ApiTest::TearDown();
    }

    // Replaces the whole file rather than merging, so an empty dictionary turns every earlier
    // setting off. The shared configuration is cleared after the write; cleared before it, a read
    // in between could pick up the old values again.
    void setConfiguration(const platform::Dictionary& values) {
        EXPECT_TRUE(platform::PropertyList::writeFile(zova::NUVConfiguration::configurationFilePath(), values,
                                                      platform::PropertyList::Format::XML));
        zova::NUVConfiguration::sharedConfiguration().clear();
    }
    // A learner whose preferred locale holds the display texts given.
    void signInWithTexts(const std::string& preferredLocale, const platform::Dictionary& zovaTable) {
        auto details = learner(77, "token");
        details->preferredLocaleCode = preferredLocale;
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
        platform::Error error;
        // The tables are keyed first by locale and then by table name. As this assertion leaves
        // only the helper, a failed save lets the calling test continue without its texts.
        ASSERT_TRUE(zova::NUVLocalizationPersistentService::saveLocalization(
            {{preferredLocale, platform::Dictionary{{"ZOVA", zovaTable}, {"CONTENT", platform::Dictionary{}}}}}, &error))
            << error.localizedDescription();
        // Comes after the save so that texts the localizer already holds do not hide the ones just
        // stored.
        zova::NUVLocalization::sharedLocalizer().clear();
    }

    // The folder is derived from the service's own file URL, so the tests follow the storage
    // layout instead of repeating it. The result is empty when no folder can be derived, which is
    // why tests that build paths from it assert it first.
    static std::optional<std::string> welcomeFolder(const std::string& code) {
        return zova::detail::folderOfFileURL(zova::NUVWelcomePersistentService::welcomeFilePathUrl(code));
    }
    static std::optional<std::string> helpFolder(const std::string& code) {
        return zova::detail::folderOfFileURL(zova::NUVHelpPersistentService::helpFilePathUrl(code));
    }
    static std::optional<std::string> faqFolder(const std::string& code) {
        return zova::detail::folderOfFileURL(zova::NUVFAQPersistentService::faqFilePathUrlForLocale(code));
    }

    // Both callbacks report to the same answer, so waiting for one result covers success and
    // failure alike. The answer has to stay alive until the fetch has reported, hence the wait in
    // each calling test.
    void fetchWelcome(ServiceAnswer& answer, const std::string& code, const std::optional<std::string>& url) {
        NUVWelcomeNetworkService::fetchWelcomeContentForCurrentUserForLocale(code, url, answer.success(),
                                                                             answer.failure());
    }
    void fetchHelp(ServiceAnswer& answer, const std::string& code, bool preferred) {
        NUVHelpNetworkService::fetchHelpForCurrentUserForLocale(code, preferred, answer.success(), answer.failure());
    }

    // Initialised while the fixture is constructed, which is before SetUp runs, so backend() must
    // already be usable at that point.
    PackageRoutes routes{backend()};
};

TEST_F(NUVPackageServicesTest, WelcomePackageIsUnpackedIntoTheLocaleFolder) {
    // The address ends in pack.zip while the reply suggests WELCOME.zip. Neither name may show up
    // in the folder listing below.
    routes.content("/public/welcome/pack.zip", PackageRoutes::zip("WELCOME.zip"));
    ServiceAnswer answer;
    fetchWelcome(answer, "fr_FR", backend().baseURL() + "/public/welcome/pack.zip");
    ASSERT_TRUE(answer.waitForOne());
    EXPECT_EQ(answer.successes, 1) << answer.message();
    // The unpacked package; the archive is removed once unpacked.
    EXPECT_EQ(entriesOf(welcomeFolder("fr_FR")), (std::vector<std::string>{"css", "index.html", "js", "manifest.json"}));
}

TEST_F(NUVPackageServicesTest, AMissingWelcomeURLFailsBeforeAnyRequest) {
    struct Case {
        const char* name;
        std::optional<std::string> url;
        bool useZovaServer;
    };
    // The last case shows that the own-server flag does not rescue a missing URL: the URL is
    // required even where the flag would replace it by the fallback address.
    const Case cases[] = {
        {"none", std::nullopt, false},
        {"empty", std::string(), false},
        {"none, own server", std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setConfiguration({{NUVWelcomeNetworkService::UseZovaServerKey, c.useZovaServer}});
        backend().clearRequests();
        ServiceAnswer answer;
        fetchWelcome(answer, "fr_FR", c.url);
        ASSERT_TRUE(answer.waitForOne());
        // Asserted rather than expected, because the next line dereferences the error and there is
        // none without a failure.
        ASSERT_EQ(answer.failures, 1);
        EXPECT_EQ(answer.takeError()->code, 9000);
        EXPECT_EQ(answer.message(), "Welcome URL cannot be nil");
        EXPECT_TRUE(backend().requests().empty());
    }
}

TEST_F(NUVPackageServicesTest, OwnServerFlagReplacesTheGivenWelcomeURLByTheLocaleFallback) {
    setConfiguration({{NUVWelcomeNetworkService::UseZovaServerKey, true}});
    routes.content(PackageRoutes::welcomeFallbackPath("de_DE"), PackageRoutes::zip("WELCOME.zip"));
    ServiceAnswer answer;
    // No route is registered for given.zip. The single recorded request, for the fallback path of
    // de_DE, shows that the given address was not even tried first.
    fetchWelcome(answer, "de_DE", backend().baseURL() + "/public/welcome/given.zip");
    ASSERT_TRUE(answer.waitForOne());
    EXPECT_EQ(answer.successes, 1) << answer.message();
    ASSERT_EQ(backend().requests().size(), 1u);
    EXPECT_EQ(backend().requests()[0].path, PackageRoutes::welcomeFallbackPath("de_DE"));
}

// The URL's locale code and the folder come from different places.
TEST_F(NUVPackageServicesTest, HelpAsksForItsLocaleCodeAndFillsTheGivenLocaleFolder) {
    // Three different codes keep the sources apart: de_DE is the learner's preferred locale, fr_CA
    // is the code its texts name for the help address, and fr_FR is the folder the caller asks
    // for.
    signInWithTexts("de_DE", {{"NUV.HELP.URL.LOCALECODE", "fr_CA"}});
    struct Case {
        bool preferred;
        const char* urlLocale;
    };
    // With preferred set, the code comes from the display text, so fr_CA is requested. Without it
    // the request goes to en_GB, although the same texts are still stored. The package is deleted
    // on each pass, since the four entries of the first pass would otherwise let the second one
    // succeed without unpacking anything.
    for (const Case c : {Case{true, "fr_CA"}, Case{false, "en_GB"}}) {
        SCOPED_TRACE(c.urlLocale);
        (void)zova::NUVHelpPersistentService::deleteHelpPackage("fr_FR");
        backend().clearRequests();
        routes.content(PackageRoutes::helpPath(c.urlLocale), PackageRoutes::zip("HELP.zip"));
        ServiceAnswer answer;
        fetchHelp(answer, "fr_FR", c.preferred);
        ASSERT_TRUE(answer.waitForOne());
        EXPECT_EQ(answer.successes, 1) << answer.message();
        ASSERT_EQ(backend().requests().size(), 1u);
        EXPECT_EQ(backend().requests()[0].path, PackageRoutes::helpPath(c.urlLocale));
        EXPECT_EQ(entriesOf(helpFolder("fr_FR")).size(), 4u);
        // The preferred locale decides the address only; its own help folder must stay empty.
        EXPECT_TRUE(entriesOf(helpFolder("de_DE")).empty());
    }
}

TEST_F(NUVPackageServicesTest, FAQFillsThePreferredLocaleFolderAndNeedsOne) {
    // The address uses the short code "de" from the texts, while the folder is named after the
    // preferred locale de_DE.
    signInWithTexts("de_DE", {{"NUV.FAQ.URL.LOCALECODE", "de"}});
    routes.content(PackageRoutes::faqPath("de"), PackageRoutes::zip("FAQ.zip"));
    ServiceAnswer answer;
    NUVFAQNetworkService::fetchFAQForCurrentUserSuccess(answer.success(), answer.failure());
    ASSERT_TRUE(answer.waitForOne());
    EXPECT_EQ(answer.successes, 1) << answer.message();
    EXPECT_EQ(entriesOf(faqFolder("de_DE")).size(), 4u);

    // Without a preferred locale, or with one that is no plain code, there is no folder.
    for (const char* preferred : {"", "../x"}) {
        SCOPED_TRACE(preferred);
        auto details = learner(77, "token");
        // The empty string stands for a learner whose preferred locale is left unset, not for one
        // set to an empty code.
        if (*preferred) details->preferredLocaleCode = preferred;
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
        backend().clearRequests();
        ServiceAnswer refused;
        NUVFAQNetworkService::fetchFAQForCurrentUserSuccess(refused.success(), refused.failure());
        ASSERT_TRUE(refused.waitForOne());
        ASSERT_EQ(refused.failures, 1);
        EXPECT_EQ(refused.takeError()->code, 9000);
        EXPECT_TRUE(backend().requests().empty());
    }
}

// The folder of a locale code that is no plain name is refused before any request.
TEST_F(NUVPackageServicesTest, ALocaleCodeThatIsNoPlainNameIsRefusedBeforeAnyRequest) {
    // Both addresses would deliver a valid archive, so a failure below can only come from the
    // locale code.
    routes.content("/public/welcome/pack.zip", PackageRoutes::zip("WELCOME.zip"));
    routes.content(PackageRoutes::helpPath("en_GB"), PackageRoutes::zip("HELP.zip"));
    auto welcomeRoot = welcomeFolder("fr_FR");
    auto helpRoot = helpFolder("fr_FR");
    ASSERT_TRUE(welcomeRoot && helpRoot);
    // Cuts the last component off each folder, so a path ending in "/fr_FR" gives the directory
    // that holds the locale folders. Watching that directory reveals strays: "a/b" would add an
    // entry "a", and an empty code would put the package files directly into it.
    const std::vector<std::string> roots{welcomeRoot->substr(0, welcomeRoot->rfind('/')),
                                         helpRoot->substr(0, helpRoot->rfind('/'))};
    const auto before = entriesOf(roots[0]);
    const auto helpBefore = entriesOf(roots[1]);
    for (const char* code : {"../x", "a/b", ""}) {
        SCOPED_TRACE(code);
        backend().clearRequests();
        // The two fetches run side by side and are awaited one after the other. Both answers
        // belong to this pass, so neither is left unfinished when the next code starts.
        ServiceAnswer welcome, help;
        fetchWelcome(welcome, code, backend().baseURL() + "/public/welcome/pack.zip");
        fetchHelp(help, code, false);
        for (ServiceAnswer* answer : {&welcome, &help}) {
            ASSERT_TRUE(answer->waitForOne());
            ASSERT_EQ(answer->failures, 1);
            EXPECT_EQ(answer->takeError()->code, 9000);
        }
        EXPECT_TRUE(backend().requests().empty());
        EXPECT_EQ(entriesOf(roots[0]), before);
        EXPECT_EQ(entriesOf(roots[1]), helpBefore);
    }
}

// Nothing of a failed transfer is written, unpacked or removed.
TEST_F(NUVPackageServicesTest, AFailedTransferReachesFailureAndKeepsTheFolderAsItWas) {
    // A case without a reply keeps the unreachable address. The cancel flag needs a reply as well,
    // because the request has to be held at the backend before it can be cancelled.
    struct Case {
        const char* name;
        std::optional<PackageRoutes::BackendReply> reply;  // none: a port nobody listens on
        bool cancel = false;
    };
    const Case cases[] = {
        {"HTML 500", PackageRoutes::html500()},
        {"dropped", PackageRoutes::dropped()},
        {"truncated", [] {
             // The valid archive is cut short in transfer. The lambda is called on the spot, so
             // the case stores the altered reply itself.
             auto reply = PackageRoutes::zip("WELCOME.zip");
             reply.ending = PackageRoutes::BackendReply::Ending::Truncated;
             return reply;
         }()},
        {"refused connection", std::nullopt},
        {"cancelled", PackageRoutes::zip("WELCOME.zip"), true},
    };
    auto folder = welcomeFolder("fr_FR");
    ASSERT_TRUE(folder);
    // The seeded file has the very name the archive replies suggest. A failed transfer that was
    // saved, unpacked or cleaned up would therefore change its text, add entries or remove it.
    writeText(*folder + "/WELCOME.zip", "earlier");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string url = "http://127.0.0.1:1/WELCOME.zip";
        zovatest::HoldGate gate;
        if (c.reply) {
            const std::string path = "/public/welcome/failing.zip";
            // The cancelled case answers through the gate, which holds the reply back so that the
            // transfer is still running when the cancel comes. The reply is copied into the
            // handler.
            if (c.cancel)
                backend().setHandler("GET", path, gate.holding([reply = *c.reply](const RecordedRequest&) { return reply; }));
            else
                routes.content(path, *c.reply);
            url = backend().baseURL() + path;
        }
        backend().clearRequests();
        ServiceAnswer answer;
        fetchWelcome(answer, "fr_FR", url);
        if (c.cancel) {
            // Cancelling before the request has reached the backend would test a different moment,
            // so wait for its arrival first.
            ASSERT_TRUE(gate.waitForArrivals(1));
            zova::NUVNetworkService::cancelAllRunningServices();
        }
        ASSERT_TRUE(answer.waitForOne());
        // Released only after the answer is in. Released earlier, the complete archive could
        // arrive and the fetch could succeed before the cancellation took effect.
        gate.releaseAll();
        ASSERT_EQ(answer.failures, 1);
        if (c.cancel) {
            EXPECT_TRUE(zova::NUVNetworkService::isCancellation(answer.takeError()));
        }
        // Exactly one entry also rules out a partial or temporary file left beside the seeded one.
        EXPECT_EQ(entriesOf(folder), std::vector<std::string>{"WELCOME.zip"});
        EXPECT_EQ(fileText(*folder + "/WELCOME.zip"), "earlier");
    }
}

// The help address ends in "index.html" and whatever arrives there is unpacked: an HTML page
// replaces the file of its name and fails the unpack, and stays.
TEST_F(NUVPackageServicesTest, AnUnpackErrorReachesFailureAndTheDownloadStays) {
    auto folder = helpFolder("fr_FR");
    ASSERT_TRUE(folder);
    // The old text makes the replacement visible: the file name is the same before and after, only
    // the content differs.
    writeText(*folder + "/index.html", "old");
    routes.content(PackageRoutes::helpPath("en_GB"), PackageRoutes::htmlPage());
    ServiceAnswer answer;
    fetchHelp(answer, "fr_FR", false);
    ASSERT_TRUE(answer.waitForOne());
    ASSERT_EQ(answer.failures, 1);
    EXPECT_EQ(answer.takeError()->code, 9000);
    EXPECT_EQ(entriesOf(folder), std::vector<std::string>{"index.html"});
    EXPECT_EQ(fileText(*folder + "/index.html"), "<html><body>Terms</body></html>");
}

TEST_F(NUVPackageServicesTest, OnlyOnePlainComponentOfTheSuggestedNameIsUsed) {
    struct Case {
        const char* suggested;
        bool succeeds;
    };
    // The first two names end in a usable file name after their last slash. "../" has nothing
    // after it and ".." is itself a step upwards, so both must fail.
    const Case cases[] = {{"../escape.zip", true}, {"sub/dir/inner.zip", true}, {"../", false}, {"..", false}};
    auto folder = welcomeFolder("fr_FR");
    ASSERT_TRUE(folder);
    std::string parent = folder->substr(0, folder->rfind('/'));
    // Taken after the folder has been looked up. A successful case leaves fr_FR in the parent, and
    // the listings can only match if the snapshot already contains it.
    auto parentBefore = entriesOf(parent);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.suggested);
        (void)zova::NUVWelcomePersistentService::deleteWelcomePackage("fr_FR");
        folder = welcomeFolder("fr_FR");
        routes.content("/public/welcome/named.zip", PackageRoutes::zip(c.suggested));
        ServiceAnswer answer;
        fetchWelcome(answer, "fr_FR", backend().baseURL() + "/public/welcome/named.zip");
        ASSERT_TRUE(answer.waitForOne());
        EXPECT_EQ(answer.successes, c.succeeds ? 1 : 0) << answer.message();
        // Four entries mean the package was unpacked and no archive is left, whatever its
        // suggested name was. A refused name must leave nothing at all, because the folder was
        // emptied just before.
        EXPECT_EQ(entriesOf(folder).size(), c.succeeds ? 4u : 0u);
        // Taken literally, "../escape.zip" would land in this directory, next to the locale
        // folder.
        EXPECT_EQ(entriesOf(parent), parentBefore);
    }
}

TEST_F(NUVPackageServicesTest, DisplayTextsOfSeveralLocalesAreAskedInListOrderAndHandedOn) {
    routes.localizations("en_US,fr_FR", zova::backend::BackendReply::json(
                                            R"({"en_US":{"ZOVA":{"A":"a"}},"fr_FR":{"ZOVA":{"A":"à"}}})"));
    // The callback may run on another thread than the test, so the reply is guarded on both sides.
    std::mutex mutex;
    std::optional<platform::Dictionary> reply;
    ServiceAnswer answer;
    auto success = answer.success();
    NUVLocalizationNetworkService::fetchLocalizationForLocales(
        {"en_US", "fr_FR"},
        [&](const platform::Dictionary& tables) {
            {
                // The tables are stored before success() is signalled. In the other order the
                // waiting test could wake up and dereference an empty reply.
                std::lock_guard lock(mutex);
                reply = tables;
            }
            success();
        },
        answer.failure());
    ASSERT_TRUE(answer.waitForOne());
    ASSERT_EQ(answer.successes, 1) << answer.message();
    ASSERT_EQ(backend().requests().size(), 1u);
    EXPECT_EQ(backend().requests()[0].path, "/NUVService/localizations/en_US,fr_FR");
    std::lock_guard lock(mutex);
    // Checks the second locale and a letter outside ASCII, so both the split by locale and the
    // decoding of the text have to be right.
    EXPECT_EQ(platform::Value(*reply)["fr_FR"]["ZOVA"]["A"], platform::Value("à"));
}

struct BadReplyCase {
    const char* name;
    zova::backend::BackendReply reply;
    const char* message;  // nullptr: whatever the HTTP layer reports
};

// The first three replies arrive intact but hold no usable table, and they share one fixed
// message. A bare JSON string belongs to the second group, with unparsable bodies and broken
// transfers, where only the failure itself is checked.
std::vector<BadReplyCase> badStringsReplies() {
    return {
        {"empty object", zova::backend::BackendReply::json("{}"), "Empty localization downloaded!"},
        {"no body", zova::backend::BackendReply::json(""), "Empty localization downloaded!"},
        {"a list", zova::backend::BackendReply::json(R"([{"ZOVA":{}}])"), "Empty localization downloaded!"},
        {"a text", zova::backend::BackendReply::json(R"("ZOVA")"), nullptr},
        {"not JSON", PackageRoutes::notJSON(), nullptr},
        {"truncated", PackageRoutes::truncatedJSON(), nullptr},
        {"HTML 500", PackageRoutes::html500(), nullptr},
        {"dropped", PackageRoutes::dropped(), nullptr},
    };
}

TEST_F(NUVPackageServicesTest, BadStringsRepliesFailOnceAndWriteNothing) {
    auto file = zova::NUVLocalizationPersistentService::localizationFilePathForLocale("fr_FR");
    // SetUp does not remove stored texts, so a file from an earlier run is deleted here; otherwise
    // the final check could fail without any write.
    ASSERT_TRUE(file);
    (void)platform::FileManager::defaultManager().removeItem(*file);
    for (const auto& c : badStringsReplies()) {
        SCOPED_TRACE(c.name);
        // The same bad reply is served on both addresses, since both fetches must reject it in the
        // same way.
        routes.localizations("fr_FR", c.reply);
        routes.prelogin(c.reply);
        ServiceAnswer locales, prelogin;
        // This fetch hands the tables to its success callback while the answer takes no argument,
        // so the lambda drops them.
        NUVLocalizationNetworkService::fetchLocalizationForLocales(
            {"fr_FR"}, [success = locales.success()](const platform::Dictionary&) { success(); }, locales.failure());
        NUVLocalizationNetworkService::fetchLocalizationForPrelogin("fr_FR", prelogin.success(), prelogin.failure());
        for (ServiceAnswer* answer : {&locales, &prelogin}) {
            ASSERT_TRUE(answer->waitForOne());
            EXPECT_EQ(answer->failures, 1);
            // Comparing a string with a null pointer is undefined, so cases without a fixed
            // message skip the comparison.
            if (c.message) {
                EXPECT_EQ(answer->message(), c.message);
            }
        }
        EXPECT_FALSE(platform::FileManager::defaultManager().fileExists(*file));
    }
}

TEST_F(NUVPackageServicesTest, PreloginTextsAreWrittenForTheirLocale) {
    // The prelogin reply holds the tables directly, without a level for the locale. The code
    // passed to the fetch therefore decides where they are stored.
    routes.prelogin(zova::backend::BackendReply::json(R"({"ZOVA":{"SIGNIN":"Anmelden"},"CONTENT":{}})"));
    ServiceAnswer answer;
    NUVLocalizationNetworkService::fetchLocalizationForPrelogin("de_DE", answer.success(), answer.failure());
    ASSERT_TRUE(answer.waitForOne());
    ASSERT_EQ(answer.successes, 1) << answer.message();
    ASSERT_EQ(backend().requests().size(), 1u);
    EXPECT_EQ(backend().requests()[0].query, "locale=de_DE");
    // Read back through the persistent service, which shows that the texts are stored by the time
    // success is reported.
    auto table = zova::NUVLocalizationPersistentService::zovaLocalicationsForLocale("de_DE");
    ASSERT_TRUE(table);
    EXPECT_EQ((*table)["SIGNIN"], platform::Value("Anmelden"));
}

TEST_F(NUVPackageServicesTest, PreloginWriteFailuresReachFailure) {
    routes.prelogin(zova::backend::BackendReply::json(R"({"ZOVA":{"SIGNIN":"x"}})"));
    // A locale code that is not one plain name is refused, and it travels as one query value.
    ServiceAnswer refused;
    NUVLocalizationNetworkService::fetchLocalizationForPrelogin("../x&y=1", refused.success(), refused.failure());
    ASSERT_TRUE(refused.waitForOne());
    ASSERT_EQ(refused.failures, 1);
    EXPECT_EQ(refused.takeError()->code, 9000);
    // Unlike the package downloads, this fetch does send its request, and the code is refused
    // afterwards. In the query "&" becomes %26 and "=" becomes %3D, so "y=1" cannot turn into a
    // parameter of its own, while dots and slashes stay as they are.
    ASSERT_EQ(backend().requests().size(), 1u);
    EXPECT_EQ(backend().requests()[0].query, "locale=../x%26y%3D1");

    // A folder where the file should go: the write error itself.
    auto file = zova::NUVLocalizationPersistentService::localizationFilePathForLocale("es_ES");
    ASSERT_TRUE(file);
    (void)platform::FileManager::defaultManager().removeItem(*file);
    // A directory at the file's path makes the write fail although both the locale code and the
    // reply are good. What was there before is removed first, because a plain file would be in the
    // way of the directory.
    ASSERT_TRUE(platform::FileManager::defaultManager().createDirectory(*file, true));
    ServiceAnswer unwritable;
    NUVLocalizationNetworkService::fetchLocalizationForPrelogin("es_ES", unwritable.success(), unwritable.failure());
    ASSERT_TRUE(unwritable.waitForOne());
    ASSERT_EQ(unwritable.failures, 1);
    // A different message from the one for empty texts shows that the reply was accepted and the
    // failure came later, from storing it.
    EXPECT_NE(unwritable.message(), NUVLocalizationNetworkService::EmptyLocalizationMessage);
    // The failed write must not have replaced the directory. It is removed afterwards because
    // SetUp does not cover es_ES.
    EXPECT_TRUE(platform::FileManager::defaultManager().isDirectory(*file));
    (void)platform::FileManager::defaultManager().removeItem(*file);
}

}  // namespace
}  // namespace apitest
