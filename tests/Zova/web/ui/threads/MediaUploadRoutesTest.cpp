// The media upload routes against the local back end's link details (answered on the HTTP and the
// upload context's queues, replied on main), the real store and the upload screens made by the
// hooks: the init summary, the terms, the agree-then-choose road to the compose screen, and the
// attachments list.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/TimeZone.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/net/URLSession.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/layout/ScrollView.hpp"
#include "Platform/ui/presentations/PopoverPresentationController.hpp"
#include "Platform/ui/presentations/PopoverPresentationControllerDelegate.hpp"
#include "Platform/ui/core/DeviceProfile.hpp"
#include "Platform/ui/testing/TestDriver.hpp"
#include "Platform/web/WebView.hpp"
#include "Platform/web/testing/ScriptedWebEngine.hpp"
#include "Zova/archive/NUVLocalizationPersistentService.hpp"
#include "Zova/foundation/NUVApplicationAdditions.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/session/NUVCategory.hpp"
#include "Zova/session/NUVProfileStagingAudienceSelection.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/upload/data/MediaUploadPersistentService.hpp"
#include "Zova/upload/data/NUVUploadEntities.hpp"
#include "Zova/upload/data/NUVUploadLink.hpp"
#include "Zova/upload/data/UploadManager.hpp"
#include "Zova/web/ui/MediaUploadHandler.hpp"
#include "Zova/web/ui/NUVJavaScriptEngineRequestHandler.hpp"
#include "Zova/web/ui/NUVWebContentScreens.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/support/backend/UploadRoutes.hpp"
#include "tests/Zova/web/ui/threads/BridgeWorldTestSupport.hpp"
#include "tools/backend/DemoTenant.hpp"

namespace mediauploadroutestest {
namespace {

using platform::Array;
using platform::Dictionary;
using platform::Value;
using Screens = zova::NUVWebContentScreens;
using Handler = zova::MediaUploadHandler;
using zova::backend::BackendReply;

// The signed-in learner, who also owns the asset records made by learnAsset.
constexpr std::int64_t Learner = 501;
// The link that the served details and most payloads name. Link + 1 serves as a second link whose
// uploads must not be counted for this one.
constexpr std::int64_t Link = 7001;
// 2026-01-01 00:00 UTC.
constexpr std::int64_t EndDate = 1767225600000;

// A screen a hook made, remembering what it was made with.
class UploadTestScreen : public platform::ViewController {
public:
    // The kind is the key madeOf searches by: "terms", "options", "compose" or "attachments". The
    // fields below stay at their defaults unless the hook for that kind fills them, so a test can
    // tell what the route passed.
    explicit UploadTestScreen(std::string kind) : kind(std::move(kind)) {}
    std::string kind;
    bool showButtons = false;
    // Empty when the terms are shown just for reading. On the upload road the test calls it with
    // true to agree or false to disagree, in place of the buttons of a real screen.
    Screens::UploadTermsDismissed dismissed;
    std::shared_ptr<zova::NUVUploadLink> link;
    // Called by the test with the chosen source, which sets the route going towards the compose
    // screen.
    Screens::UploadSourceSelected selected;
    // Holds the completion through which a test reports the result that the route passes on to the
    // page.
    std::optional<Screens::UploadCompose> compose;
    std::optional<Screens::UploadAttachments> attachments;
};

// The options screen is its popover's delegate, as the real one is.
class UploadTestOptions : public UploadTestScreen, public platform::PopoverPresentationControllerDelegate {
public:
    // The list of made screens holds base pointers, so a test has to cast back to this type before
    // it can compare the screen with the popover's delegate.
    UploadTestOptions() : UploadTestScreen("options") {}
};

// Plays the page and the user around the routes. A test serves link details, calls a handler with
// an encoded address, reads the scripts sent back to the web view, and finds the screens the route
// asked for in made. The store, session, clock, time zone, upload manager and screen hooks are
// shared by the process, so SetUp points them at this fixture and TearDown has to put them back.
class MediaUploadRoutesTest : public apitest::ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        (void)platform::FileManager::defaultManager().removeItem(
            zova::NUVApplicationAdditions::applicationDocumentsDirectoryPath() + "/Database");
        signIn("en_US");
        // The model needs all three sets of entities: the upload links the routes save, the learn
        // assets that carry a locale, and the store's own.
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        EXPECT_TRUE(zova::registerStoreEntities(builder));
        EXPECT_TRUE(zova::registerLearnEntities(builder));
        EXPECT_TRUE(zova::registerUploadEntities(builder));
        store_ = std::make_unique<zova::NUVPersistentStore>(builder);
        // The service is lent a plain pointer, so the store has to stay alive until TearDown has
        // set it back to null.
        zova::MediaUploadPersistentService::useStore(store_.get());
        platform::Error error;
        // Each locale names the file types differently, so the texts in an answer show which
        // language was chosen. German has no K.DOC on purpose, to show what happens to a type
        // without a name.
        ASSERT_TRUE(zova::NUVLocalizationPersistentService::saveLocalization(
            Dictionary{{"en_US", Dictionary{{"ZOVA", Dictionary{{"K.PHOTO", "Photos"}, {"K.DOC", "Documents"}}}}},
                       {"fr_FR", Dictionary{{"ZOVA", Dictionary{{"K.PHOTO", "Images"}, {"K.DOC", "Fichiers"}}}}},
                       {"de_DE", Dictionary{{"ZOVA", Dictionary{{"K.PHOTO", "Fotos"}}}}}},
            &error))
            << error.localizedDescription();
        // A default zone two hours ahead of GMT makes the zone's share in the expiration date
        // visible; at GMT the offset would be 0 and its handling would go untested.
        platform::TimeZone::setDefault(platform::TimeZone::forSecondsFromGMT(7200));

        // A fixed clock keeps the results independent of the day the tests run.
        platform::Clock::shared().useManualTime(platform::Date{2'000'000'000});
        app = std::make_shared<platform::Application>();
        platform::Application::setShared(app);
        app->applyProfile(platform::DeviceProfile::phone());
        window = std::make_shared<platform::Window>();
        host = std::make_shared<platform::ViewController>();
        // The host is the root of a navigation controller, so the routes can both present over it
        // and push onto its stack.
        navigation = platform::NavigationController::withRoot(host);
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        driver = std::make_unique<platform::TestDriver>(app);
        driver->runUntilIdle();
        web = platform::WebView::make({{0, 0}, {375, 600}});
        // The page must be part of the shown view tree, because the options popover is anchored in
        // it. From here on the host's view owns it too.
        host->view()->addSubview(web);
        installScreens();
    }
    void TearDown() override {
        // Takes down whatever a test left presented while the window, the driver and the hooks
        // still exist.
        if (navigation->presentedViewController()) navigation->dismiss(false);
        settle();
        // The hooks capture this fixture, so they have to go before it does. Clearing made then
        // drops the screens together with the route closures they hold.
        Screens::resetForTesting();
        made.clear();
        auto uploads = zova::UploadManager::shared();
        // The upload manager is shared and outlives the test, so both links' entries are removed
        // or they would raise the attachment counts of later tests. Its table is touched on its
        // own queue, and sync makes sure the removal is done before the teardown goes on.
        uploads->dataSourceQueue()->sync([&] {
            uploads->uploadsOnQueue().erase(Link);
            uploads->uploadsOnQueue().erase(Link + 1);
        });
        web.reset();
        driver.reset();
        window.reset();
        navigation.reset();
        host.reset();
        platform::Application::setShared(nullptr);
        app.reset();
        // Gives work still queued on main a chance to run while the store is open. The driver is
        // already gone at this point, which is why settle checks for it.
        settle();
        platform::Clock::shared().useSystemTime();
        platform::TimeZone::setDefault(std::nullopt);
        // The service lets go of the store before it is destroyed, the reverse of the order in
        // SetUp.
        zova::MediaUploadPersistentService::useStore(nullptr);
        store_.reset();
        ApiTest::TearDown();
    }

    // Replaces the learner's details as a whole, so a test can sign in again between cases with
    // another language, or with none by passing nullopt.
    static void signIn(std::optional<std::string> localeCode) {
        auto details = apitest::learner(Learner, "auth-501");
        details->preferredLocaleCode = std::move(localeCode);
        auto photos = std::make_shared<zova::NUVCategory>();
        photos->categoryType = "UploadLinkFileType";
        // The code is what a link's acceptedFileTypeIds refer to, and the translation key is
        // looked up in the ZOVA table of the chosen language. Code 1 thus becomes "Photos" in
        // English and "Images" in French.
        photos->categoryCode = 1;
        photos->acceptedFileFormats = std::vector<std::string>{"jpg"};
        photos->translationKey = "K.PHOTO";
        // A copy of the photo category keeps the category type, and the members that differ are
        // then overwritten.
        auto documents = std::make_shared<zova::NUVCategory>(*photos);
        documents->categoryCode = 2;
        documents->acceptedFileFormats = std::vector<std::string>{"pdf"};
        documents->translationKey = "K.DOC";
        // This order decides the order of the names in the init answer: a link that lists [2,1]
        // still yields Photos before Documents.
        details->categories = {photos, documents};
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
    }
    // Staging switched on without a locale is not the same as no staging selection: the first
    // leaves the route with no language at all, while without a selection the learner's language
    // is used.
    static void setStaging(std::optional<std::string> localeCode) {
        auto selection = std::make_shared<zova::NUVProfileStagingAudienceSelection>();
        selection->isStagingOn = true;
        if (localeCode) selection->locale = Dictionary{{"localeCode", *localeCode}, {"localeDesc", "Staged"}};
        zova::NUVAppSession::sharedSession().setUserSelectedAudiences(selection);
    }

    // Each hook makes a test screen and keeps it.
    void installScreens() {
        // The route presents the returned screen, while the copy in made lets the test read its
        // arguments and call its callbacks.
        Screens::uploadTermsHook().install([this](bool showButtons, Screens::UploadTermsDismissed dismissed) {
            auto screen = std::make_shared<UploadTestScreen>("terms");
            screen->showButtons = showButtons;
            screen->dismissed = std::move(dismissed);
            made.push_back(screen);
            return screen;
        });
        Screens::uploadOptionsHook().install([this](const std::shared_ptr<zova::NUVUploadLink>& link, Screens::UploadSourceSelected selected) {
            // This one needs the subclass, since the route makes the options screen the delegate
            // of its popover.
            auto screen = std::make_shared<UploadTestOptions>();
            screen->link = link;
            screen->selected = std::move(selected);
            made.push_back(screen);
            return screen;
        });
        Screens::uploadComposeHook().install([this](const Screens::UploadCompose& compose) {
            auto screen = std::make_shared<UploadTestScreen>("compose");
            screen->compose = compose;
            made.push_back(screen);
            return screen;
        });
        // The attachments screen is handed the link, the count and a completion in one value,
        // which is kept whole for the test.
        Screens::uploadAttachmentsHook().install([this](const Screens::UploadAttachments& attachments) {
            auto screen = std::make_shared<UploadTestScreen>("attachments");
            screen->attachments = attachments;
            made.push_back(screen);
            return screen;
        });
    }
    // Returns the first screen of that kind, not the latest, so a test that goes through a road
    // twice has to clear made in between.
    std::shared_ptr<UploadTestScreen> madeOf(const std::string& kind) const {
        for (const auto& screen : made)
            if (screen->kind == kind) return screen;
        return nullptr;
    }
    // The screen shown over the host, out of its navigation controller.
    std::shared_ptr<platform::ViewController> presentedTop() const {
        auto presented = navigation->presentedViewController();
        // The terms, for example, come wrapped in a navigation controller of their own, and the
        // last screen on its stack is the one on show. The options popover is presented bare and
        // is returned as it is; with nothing presented the result is null.
        if (auto stack = std::dynamic_pointer_cast<platform::NavigationController>(presented))
            return stack->viewControllers().empty() ? nullptr : stack->viewControllers().back();
        return presented;
    }

    // The condition of the run loop is false throughout, so the loop runs for the full time. The
    // driver settles on both sides because screen changes can queue work on main, and that work
    // can change the screens again.
    void settle(double seconds = 0.05) {
        if (driver) driver->settle();
        (void)platform::RunLoop::main().runUntil([] { return false; }, seconds);
        if (driver) driver->settle();
    }
    std::vector<std::string> takeScripts() { return scripts_.take(); }
    // Runs the main loop until the page got count scripts; for none, a short while to show that
    // none come.
    std::vector<std::string> awaitScripts(std::size_t count = 1) {
        return scripts_.await(count, [this] { settle(0.3); }, [this] { settle(); });
    }
    // A reply "name(<json list inside>);" as its JSON argument list.
    static std::optional<Value> arguments(const std::string& script, const std::string& name) {
        // The length check allows for "(" and ");" around the list, so even an empty call such as
        // page.no(); passes. Another function name, or anything after the closing bracket, gives
        // nullopt.
        if (script.rfind(name + "(", 0) != 0 || script.size() < name.size() + 3 || script.substr(script.size() - 2) != ");")
            return std::nullopt;
        // For "page.no(3);" the name has 7 characters and the script 11, so one character is cut
        // out from position 8 and "[3]" is parsed. The brackets turn several arguments into one
        // array.
        return platform::JSON::parse("[" + script.substr(name.size() + 1, script.size() - name.size() - 3) + "]");
    }
    // The address the app's script makes for these routes: the JSON encoded once.
    static platform::URL routeURL(std::string_view prefix, const std::string& json) {
        return bridgeworldtest::encodedOnce(prefix, json);
    }
    std::size_t detailRequests() { return requestsTo("/NUVService/media/upload-link/details").size(); }
    // For a good JSON reply; tests that need an error status or a body that is not JSON set the
    // reply on routes_ directly.
    void serveDetails(const std::string& json) { routes_.details(BackendReply::json(json)); }

    // Puts an item into the shared manager without sending a file, which is enough for it to count
    // as an attachment of its link. The merge happens on the manager's queue and is finished when
    // this returns.
    void addUploadInProgress(std::int64_t linkID, const std::string& uuid) {
        zova::UploadItem item;
        item.fileName = uuid + ".jpg";
        item.fileUUID = uuid;
        item.uploadLinkID = linkID;
        auto uploads = zova::UploadManager::shared();
        uploads->dataSourceQueue()->sync([&] { uploads->mergeUploads(linkID, {item}); });
    }
    // A saved asset whose metadata carries the locale. Init looks there first, and with nullopt it
    // goes on to the staging language.
    std::shared_ptr<zova::NUVLearnAssetUserData> learnAsset(std::optional<std::string> localeCode) {
        const auto& main = store_->mainObjectContext();
        auto record = main->insert<zova::NUVLearnAssetUserData>();
        auto metaData = main->insert<zova::NUVLearnAssetMetaData>();
        metaData->setAssetID(2007);
        metaData->setLocaleCode(std::move(localeCode));
        record->setAssetID(2007);
        record->setLearnerID(Learner);
        record->setMetaData(metaData);
        EXPECT_TRUE(main->save());
        return record;
    }

    // Members are built in the order declared, so the scripted engine is installed before SetUp
    // makes the web view.
    platform::ScriptedWebEngine::Installation engine;
    std::unique_ptr<zova::NUVPersistentStore> store_;
    // Declared before routes_, which is built from it and is destroyed first.
    zovatest::StorageServer storage_;
    zovatest::UploadRoutes routes_{backend(), storage_};
    std::shared_ptr<platform::Application> app;
    std::shared_ptr<platform::Window> window;
    std::shared_ptr<platform::ViewController> host;
    std::shared_ptr<platform::NavigationController> navigation;
    std::unique_ptr<platform::TestDriver> driver;
    std::shared_ptr<platform::WebView> web;
    std::vector<std::shared_ptr<UploadTestScreen>> made;

private:
    // Declared last because it is built from engine and web. The web view is still null at that
    // moment and is made in SetUp.
    bridgeworldtest::PageScripts scripts_{engine, web};
};

// The categories come in the learner's order, whatever the order of the IDs.
const std::string FullLink =
    R"({"uploadLinkId":7001,"partNumber":"MU-7001","displayEndDate":0,"submissionEndDate":1767225600000,)"
    R"("acceptedFileTypeIds":[2,1],"maxNumberOfFiles":5,"fileDetails":[{"fileUUID":"a"},{"fileUUID":"b"}]})";

// The count adds stored and running uploads: two file details and one upload give 3, and a bare
// link gives 1. A missing or non-zero displayEndDate reads as true, a missing end date or one of 0
// as null, and a missing maximum is left out. An empty type list stays an empty list, but without
// a language the accepted types are left out altogether.
TEST_F(MediaUploadRoutesTest, InitAnswersTheLinksSummaryInTheContentsLanguage) {
    // The route takes the default zone's offset off the end date: 1767225600000 less 7200000
    // milliseconds is 1767218400000.
    const double expiration = static_cast<double>(EndDate - 7200 * 1000);
    struct Case {
        const char* name;
        std::string details;
        std::string payload;
        std::optional<std::string> assetLocale;  // an asset only when set ("" an asset without one)
        std::optional<std::string> staging;      // staging on with this language ("" without one)
        std::optional<std::string> learnerLocale;
        Value expected;
    } cases[] = {
        {"every member, two stored files and one uploading, the learner's language", FullLink,
         R"({"uploadLinkID":7001,"successCallback":"page.ok","identifier":4})", std::nullopt, std::nullopt, "en_US",
         Array{4, Dictionary{{"muPartNumber", "MU-7001"}, {"displayEndDate", false}, {"expirationDate", expiration},
                             {"acceptedFileTypes", Array{"Photos", "Documents"}}, {"maxNumUploads", 5},
                             {"numAttachments", 3}, {"hasTC", true}}}},
        {"a bare link; a text identifier counts as none", R"({"uploadLinkId":7001,"acceptedFileTypeIds":[]})",
         R"({"uploadLinkID":7001,"successCallback":"page.ok","identifier":"4"})", std::nullopt, std::nullopt, "en_US",
         Array{0, Dictionary{{"muPartNumber", ""}, {"displayEndDate", true}, {"expirationDate", Value()},
                             {"acceptedFileTypes", Array{}}, {"numAttachments", 1}, {"hasTC", true}}}},
        {"an end date of 0 and no language at all", R"({"uploadLinkId":7001,"submissionEndDate":0,"displayEndDate":1})",
         R"({"uploadLinkID":7001,"successCallback":"page.ok"})", std::nullopt, std::nullopt, std::nullopt,
         Array{0, Dictionary{{"muPartNumber", ""}, {"displayEndDate", true}, {"expirationDate", Value()},
                             {"numAttachments", 1}, {"hasTC", true}}}},
        {"the asset's language first", FullLink, R"({"uploadLinkID":7001,"successCallback":"page.ok","identifier":2.5})",
         "fr_FR", "de_DE", "en_US",
         Array{2.5, Dictionary{{"muPartNumber", "MU-7001"}, {"displayEndDate", false}, {"expirationDate", expiration},
                               {"acceptedFileTypes", Array{"Images", "Fichiers"}}, {"maxNumUploads", 5},
                               {"numAttachments", 3}, {"hasTC", true}}}},
        {"staging's language for an asset without one; a name it lacks is skipped", FullLink,
         R"({"uploadLinkID":7001,"successCallback":"page.ok"})", "", "de_DE", "en_US",
         Array{0, Dictionary{{"muPartNumber", "MU-7001"}, {"displayEndDate", false}, {"expirationDate", expiration},
                             {"acceptedFileTypes", Array{"Fotos"}}, {"maxNumUploads", 5}, {"numAttachments", 3},
                             {"hasTC", true}}}},
        {"staging without a language knows none", FullLink, R"({"uploadLinkID":7001,"successCallback":"page.ok"})",
         std::nullopt, "", "en_US",
         Array{0, Dictionary{{"muPartNumber", "MU-7001"}, {"displayEndDate", false}, {"expirationDate", expiration},
                             {"maxNumUploads", 5}, {"numAttachments", 3}, {"hasTC", true}}}},
    };
    // Uploads for two links are under way, but just the first belongs to the link asked about.
    // Counting both would give 4 instead of 3 in the first case.
    addUploadInProgress(Link, "up-1");
    addUploadInProgress(Link + 1, "other-link");
    // The cases share one link ID and one store, so the bare link in the second also shows that
    // nothing of the first reply lingers: the part number falls back to an empty text and the two
    // files are gone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        signIn(c.learnerLocale);
        // In the table an empty text means staging is on without a language and nullopt means no
        // staging; the empty text is turned into the missing locale here.
        if (c.staging) setStaging(c.staging->empty() ? std::nullopt : c.staging);
        serveDetails(c.details);
        std::shared_ptr<zova::NUVLearnAssetUserData> asset;
        if (c.assetLocale) asset = learnAsset(c.assetLocale->empty() ? std::nullopt : c.assetLocale);
        Handler::handleInitMediaUploadWithUrl(routeURL(Handler::InitPrefix, c.payload), web, host, asset);
        // The request has just been sent and main has not run since, so a script at this point
        // would have been written inside the call.
        EXPECT_TRUE(takeScripts().empty()) << "answered later, on main";
        auto scripts = awaitScripts();
        ASSERT_EQ(scripts.size(), 1u);
        auto got = arguments(scripts[0], "page.ok");
        ASSERT_TRUE(got) << scripts[0];
        EXPECT_EQ(*got, c.expected) << scripts[0];
        // Removes the staging selection from the shared session, so the next case starts without
        // one unless it asks for it.
        zova::NUVAppSession::sharedSession().setUserSelectedAudiences(nullptr);
    }
}

// A payload without a numeric link ID ends the route before any request, and not even the failure
// function is called. After a request, a server error or a reply that is not an object calls the
// failure function with the identifier, or 0 without one. A name such as "alert(1)" is not a plain
// function name and is not run.
TEST_F(MediaUploadRoutesTest, InitWithoutALinkOrOnAServerErrorAnswersOnlyTheFailureFunction) {
    struct Case {
        const char* name;
        std::string payload;
        std::optional<BackendReply> reply;  // none: no request goes out
        std::vector<std::string> scripts;
    } cases[] = {
        {"no link ID", R"({"successCallback":"page.ok","failureCallback":"page.no"})", std::nullopt, {}},
        {"a link ID that is text", R"({"uploadLinkID":"7001","failureCallback":"page.no"})", std::nullopt, {}},
        {"not an object", R"([7001])", std::nullopt, {}},
        {"not JSON", R"({"uploadLinkID":)", std::nullopt, {}},
        {"server error", R"({"uploadLinkID":7001,"successCallback":"page.ok","failureCallback":"page.no","identifier":6})",
         BackendReply::json(R"({"errorCode":"BOOM"})", 500), {"page.no(6);"}},
        {"an array", R"({"uploadLinkID":7001,"successCallback":"page.ok","failureCallback":"page.no"})",
         BackendReply::json("[1]"), {"page.no(0);"}},
        {"server error and no failure function", R"({"uploadLinkID":7001,"successCallback":"page.ok"})",
         BackendReply::json("{}", 500), {}},
        {"a failure name that is script", R"x({"uploadLinkID":7001,"failureCallback":"alert(1)"})x",
         BackendReply::text("<html></html>", "text/html", 500), {}},
        {"a link but no success function", R"({"uploadLinkID":7001,"failureCallback":"page.no"})",
         BackendReply::json(FullLink), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorded requests are cleared per case, so the count below is exactly what this
        // payload caused.
        backend().clearRequests();
        if (c.reply) routes_.details(*c.reply);
        Handler::handleInitMediaUploadWithUrl(routeURL(Handler::InitPrefix, c.payload), web, host, nullptr);
        if (c.reply) {
            // Several cases expect a request but no script, so the arrival at the back end is
            // awaited by itself before the silence is checked.
            EXPECT_TRUE(backend().waitForRequests(1));
        }
        // With no scripts expected, this waits a short while to show that none come.
        auto scripts = awaitScripts(c.scripts.size());
        EXPECT_EQ(scripts, c.scripts);
        EXPECT_EQ(detailRequests(), c.reply ? 1u : 0u);
        if (c.reply) {
            EXPECT_EQ(requestsTo("/NUVService/media/upload-link/details")[0].query, "uploadLinkId=7001");
        }
    }
}

TEST_F(MediaUploadRoutesTest, ThePageGoneBeforeTheDetailsArriveGetsNothingAndNothingBreaks) {
    serveDetails(FullLink);
    Handler::handleInitMediaUploadWithUrl(routeURL(Handler::InitPrefix, R"({"uploadLinkID":7001,"successCallback":"page.ok"})"),
                                          web, host, nullptr);
    // The page has two owners, the host's view and the test's pointer, and both have to let go
    // before it is really gone. Main does not run between the call and this point, so the answer
    // cannot slip in earlier, however fast the back end is.
    web->removeFromSuperview();
    web.reset();
    EXPECT_TRUE(backend().waitForRequests(1));
    // Runs main long enough for the reply to be handled without its page; the test passes if that
    // does no harm.
    settle(0.3);
}

TEST_F(MediaUploadRoutesTest, TheTermsRouteShowsTheTermsWithoutButtonsAndNeverAnswers) {
    Handler::handlePresentTandCWithUrl(routeURL(Handler::TermsPrefix, R"({"successCallback":"page.ok"})"), web, host);
    settle();
    auto terms = madeOf("terms");
    ASSERT_TRUE(terms);
    EXPECT_FALSE(terms->showButtons);
    // Without a callback the screen has nothing to report to, so the success function in the
    // payload stays uncalled even after the terms are closed.
    EXPECT_FALSE(terms->dismissed);
    EXPECT_EQ(presentedTop(), terms) << "in a navigation controller of its own over the host";
    navigation->dismiss(false);
    settle();
    EXPECT_TRUE(awaitScripts(0).empty());

    // Drops the first terms screen, which madeOf would otherwise find again and hide that the
    // second call makes none.
    made.clear();
    Handler::handlePresentTandCWithUrl(routeURL(Handler::TermsPrefix, "{}"), web, nullptr);
    settle();
    EXPECT_FALSE(madeOf("terms")) << "nothing without a containing screen";
}

// Disagreeing ends the road at once: the failure function gets the identifier as its single
// argument, and neither the source options nor the compose screen follow.
TEST_F(MediaUploadRoutesTest, DisagreeingWithTheTermsAnswersTheFailureFunction) {
    Handler::handleUploadMediaWithUrl(
        routeURL(Handler::UploadPrefix, R"({"uploadLinkID":7001,"entityID":2007,"failureCallback":"page.no","identifier":3})"),
        web, host);
    settle();
    auto terms = madeOf("terms");
    ASSERT_TRUE(terms);
    EXPECT_TRUE(terms->showButtons);
    ASSERT_EQ(presentedTop(), terms);
    // The callback runs when the dismissal is complete, so the host is free for whatever the route
    // shows next. It is captured by value, so the closure does not depend on the screen.
    terms->dismiss(true, [dismissed = terms->dismissed] { dismissed(false); });
    settle();
    EXPECT_EQ(awaitScripts(), (std::vector<std::string>{"page.no(3);"}));
    EXPECT_FALSE(madeOf("options"));
    EXPECT_FALSE(navigation->presentedViewController());
}

// Both the link ID and the entity ID must be JSON numbers; "2007" as a text counts as missing.
// Payloads that are not objects, or not JSON at all, end the same way, with no screen made.
TEST_F(MediaUploadRoutesTest, UploadNeedsBothNumbersElseNothingShows) {
    for (const char* payload : {R"({"uploadLinkID":7001})", R"({"entityID":2007})", R"({"uploadLinkID":7001,"entityID":"2007"})",
                                R"("text")", R"({"uploadLinkID":)"}) {
        SCOPED_TRACE(payload);
        Handler::handleUploadMediaWithUrl(routeURL(Handler::UploadPrefix, payload), web, host);
        settle();
        EXPECT_TRUE(made.empty());
        EXPECT_FALSE(navigation->presentedViewController());
    }
}

// Follows the whole road in order: init stores the link, the terms are agreed to, the options
// appear over the page's button, a source is chosen, the link is fetched once more, and the
// compose screen's result goes to the page. The second case lets the second fetch fail and shows
// that the compose screen still comes, but without a link.
TEST_F(MediaUploadRoutesTest, AgreeingShowsTheSourcesOverTheButtonThenTheComposeScreenRelaysItsResult) {
    struct Case {
        const char* name;
        std::string menu;           // the payload's menu members
        double scrolled;            // the page's vertical offset
        // The menu position comes in page coordinates, so the scroll offset is taken off and
        // fractions are dropped: 120.7 gives 120, and 400.9 with the page scrolled by 150 gives
        // 250. Texts count as 0, and the size is 5 by 5 in both cases.
        platform::Rect anchor;      // in the web view
        std::optional<BackendReply> again;  // the second details reply (none: the same link)
    } cases[] = {
        {"numbers, scrolled", R"("menuX":120.7,"menuY":400.9)", 150, {{120, 250}, {5, 5}}, std::nullopt},
        {"texts count as 0, then the link fails", R"("menuX":"120","menuY":"400")", 0, {{0, 0}, {5, 5}},
         BackendReply::json("{}", 500)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the second case would find the screens of the first, since madeOf returns
        // the earliest.
        made.clear();
        serveDetails(FullLink);
        backend().clearRequests();
        // Set before the upload route runs, because the popover's anchor is worked out from the
        // offset.
        web->scrollView()->setContentOffset({0, c.scrolled});
        // The link is stored as the init route left it.
        Handler::handleInitMediaUploadWithUrl(routeURL(Handler::InitPrefix, R"({"uploadLinkID":7001,"successCallback":"page.init"})"),
                                              web, host, nullptr);
        // The init answer is the sign that the link has been saved, which the options screen needs
        // further down. Taking it here also keeps it apart from the scripts checked later.
        ASSERT_EQ(awaitScripts().size(), 1u);
        Handler::handleUploadMediaWithUrl(
            routeURL(Handler::UploadPrefix, R"({"uploadLinkID":7001,"entityID":2007,"successCallback":"page.ok",)"
                                            R"("failureCallback":"page.no","identifier":8,)" + c.menu + "}"),
            web, host);
        settle();
        auto terms = madeOf("terms");
        ASSERT_TRUE(terms);
        terms->dismiss(true, [dismissed = terms->dismissed] { dismissed(true); });
        settle();

        auto options = std::dynamic_pointer_cast<UploadTestOptions>(madeOf("options"));
        ASSERT_TRUE(options);
        ASSERT_TRUE(options->link) << "the stored link";
        EXPECT_EQ(options->link->partNumber(), std::optional<std::string>("MU-7001"));
        // The options are presented directly, not inside a navigation controller, so the popover
        // settings belong to the screen itself.
        EXPECT_EQ(navigation->presentedViewController(), options);
        auto popover = options->popoverPresentationController();
        ASSERT_TRUE(popover);
        EXPECT_EQ(options->modalPresentationStyle(), platform::ViewController::ModalPresentationStyle::Popover);
        EXPECT_EQ(popover->sourceView(), web);
        EXPECT_EQ(popover->sourceRect(), std::optional<platform::Rect>(c.anchor));
        EXPECT_EQ(popover->permittedArrowDirections(), platform::PopoverArrow::Down);
        // The test screen has two bases, and its delegate part lies at another address than the
        // screen. The cast gives the pointer the popover really holds.
        EXPECT_EQ(popover->popoverDelegate().get(), static_cast<platform::PopoverPresentationControllerDelegate*>(options.get()));
        EXPECT_TRUE(awaitScripts(0).empty()) << "no answer before the compose screen reports";

        // Changed between the two fetches, so init still worked with the good link and just the
        // fetch after the choice fails.
        if (c.again) routes_.details(*c.again);
        std::size_t before = detailRequests();
        // The options have to be off the screen before the choice is reported, since the compose
        // screen is presented over the same host.
        options->dismiss(false);
        settle();
        options->selected(Screens::UploadSource::camera);
        // The compose screen waits for the second details reply, so the loop runs until it is
        // made, for at most 10 seconds, instead of for a fixed time.
        ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return madeOf("compose") != nullptr; }, 10));
        settle();
        EXPECT_EQ(detailRequests(), before + 1) << "the link asked for again";
        auto compose = madeOf("compose");
        EXPECT_EQ(presentedTop(), compose);
        ASSERT_TRUE(compose->compose);
        EXPECT_EQ(compose->compose->entityID, 2007);
        EXPECT_EQ(compose->compose->preselectedOption, Screens::UploadSource::camera);
        // Reads as: there is a link exactly when no failing second reply was set. The entity ID
        // and the chosen source are passed on in both cases.
        EXPECT_EQ(compose->compose->uploadLink != nullptr, !c.again) << "no link after a failure";

        // Stands for the compose screen reporting 4 attachments at half progress. The route puts
        // identifier 8 in front and calls the success function.
        compose->compose->completion({4, 0.5});
        auto scripts = awaitScripts();
        ASSERT_EQ(scripts.size(), 1u);
        EXPECT_EQ(arguments(scripts[0], "page.ok"), Value(Array{8, Dictionary{{"numAttachments", 4}, {"uploadProgress", 0.5}}}))
            << scripts[0];
        // Leaves the host bare, so the next case can present its terms.
        navigation->dismiss(false);
        settle();
    }
}

TEST_F(MediaUploadRoutesTest, TheAttachmentsListIsPushedWithTheCountAndRelaysItsResult) {
    serveDetails(FullLink);
    Handler::handleInitMediaUploadWithUrl(routeURL(Handler::InitPrefix, R"({"uploadLinkID":7001,"successCallback":"page.init"})"),
                                          web, host, nullptr);
    ASSERT_EQ(awaitScripts().size(), 1u);
    // Added after init has answered, so the count of 3 handed to the list, two stored files and
    // this one, must be worked out when the attachments route runs.
    addUploadInProgress(Link, "up-1");
    Handler::handlePresentMediaUploadAttachmentsWithUrl(
        routeURL(Handler::AttachmentsPrefix, R"({"uploadLinkID":7001,"successCallback":"page.list","failureCallback":"page.no"})"),
        web, host);
    EXPECT_FALSE(madeOf("attachments")) << "made later, on the main queue";
    // Running main lets the route make and push the list, which it had put off when it was called.
    settle();
    auto list = madeOf("attachments");
    ASSERT_TRUE(list);
    ASSERT_TRUE(list->attachments);
    EXPECT_EQ(list->attachments->noOfAttachments, 3);
    ASSERT_TRUE(list->attachments->uploadLink);
    EXPECT_EQ(list->attachments->uploadLink->uploadLinkID(), std::optional<std::int64_t>(Link));
    EXPECT_EQ(navigation->topViewController(), list) << "pushed";
    // The list reports 2 attachments left. The payload had no identifier, so the answer starts
    // with 0.
    list->attachments->completion(2);
    auto scripts = awaitScripts();
    ASSERT_EQ(scripts.size(), 1u);
    EXPECT_EQ(arguments(scripts[0], "page.list"), Value(Array{0, Dictionary{{"numAttachments", 2}}})) << scripts[0];

    // A link never stored, without a navigation controller.
    made.clear();
    // Neither a stored link 9 nor a navigation stack to push onto exists here, and the route makes
    // no screen.
    auto alone = std::make_shared<platform::ViewController>();
    Handler::handlePresentMediaUploadAttachmentsWithUrl(
        routeURL(Handler::AttachmentsPrefix, R"({"uploadLinkID":9,"successCallback":"page.list"})"), web, alone);
    settle();
    EXPECT_FALSE(madeOf("attachments"));
}

TEST_F(MediaUploadRoutesTest, TheRouteTableSendsTheFourPrefixesHere) {
    using Dispatcher = zova::NUVJavaScriptEngineRequestHandler;
    // The row is the number the dispatcher gives the route. Moving or inserting routes in its
    // table changes these numbers, and they have to follow.
    struct Case {
        std::string_view prefix;
        std::size_t row;
    } cases[] = {{Handler::InitPrefix, 44}, {Handler::TermsPrefix, 45}, {Handler::UploadPrefix, 46}, {Handler::AttachmentsPrefix, 47}};
    for (const auto& c : cases)
        EXPECT_EQ(Dispatcher::routeNumber(platform::URLRequest(routeURL(c.prefix, "{}"))), std::optional<std::size_t>(c.row))
            << c.prefix;

    serveDetails(FullLink);
    // Goes through the dispatcher instead of the handler, which shows that the web view and the
    // host are passed on: init needs the page for its answer, and the terms below need the host to
    // be shown on.
    Dispatcher::handleJavaScriptEngineRequest(
        platform::URLRequest(routeURL(Handler::InitPrefix, R"({"uploadLinkID":7001,"successCallback":"page.ok"})")),
        std::shared_ptr<zova::NUVLearnAssetUserData>(), std::nullopt, web, host);
    auto scripts = awaitScripts();
    ASSERT_EQ(scripts.size(), 1u);
    auto got = arguments(scripts[0], "page.ok");
    // The shape is checked before the summary is read from the second place; the first holds the
    // identifier.
    ASSERT_TRUE(got && got->array() && got->array()->size() == 2) << scripts[0];
    EXPECT_EQ((*got->array())[1]["muPartNumber"], Value("MU-7001")) << scripts[0];
    Dispatcher::handleJavaScriptEngineRequest(platform::URLRequest(routeURL(Handler::TermsPrefix, "{}")),
                                              std::shared_ptr<zova::NUVLearnAssetUserData>(), std::nullopt, web, host);
    settle();
    EXPECT_EQ(presentedTop(), madeOf("terms"));
}

// The demo tenant's link for the demo package, read by the app's own parsing of a real reply.
TEST_F(MediaUploadRoutesTest, TheDemoTenantServesLink7001AndNoOther) {
    // A back end of its own, apart from the fixture's, with the demo tenant's routes. The tenant
    // is declared first and so outlives the back end it is installed on.
    zova::backend::DemoTenant tenant;
    zova::backend::LocalBackend demo;
    tenant.install(demo);
    auto session = platform::URLSession::sessionWithConfiguration(platform::URLSessionConfiguration());
    // Turns the asynchronous request into a plain call that returns the status and the parsed
    // body. The completion writes to locals by reference, so the function waits for it before
    // returning.
    auto get = [&](const std::string& query, const std::string& token) {
        platform::URLRequest request(*platform::URL::parse(demo.baseURL() + "/NUVService/media/upload-link/details?" + query));
        request.setValue(token, "Auth-Token");
        // Atomic because the completion may run on another thread than the one waiting.
        std::atomic<bool> done{false};
        std::pair<int, std::optional<Value>> result{0, std::nullopt};
        auto task = session->dataTaskWithRequest(
            request, [&](const platform::Data& data, const std::shared_ptr<const platform::HTTPURLResponse>& response,
                         const std::optional<platform::Error>&) {
                // A status of 0 stands for no HTTP response at all, so a failed connection cannot
                // be taken for one of the expected codes.
                result.first = response ? response->statusCode : 0;
                result.second = platform::JSON::parse(std::string(data.begin(), data.end()));
                // Set last, after both parts of the result are written, so the waiting side does
                // not read them half done.
                done = true;
            });
        task->resume();
        EXPECT_TRUE(apitest::waitFor([&] { return done.load(); }));
        return result;
    };
    auto [status, reply] = get("uploadLinkId=7001", tenant.authToken());
    ASSERT_EQ(status, 200);
    ASSERT_TRUE(reply && reply->dictionary());
    // Saves the reply through the app's own parser and reads it back through the service, so a
    // change in the demo data's form that the app cannot read shows up here.
    zova::NUVUploadLink::saveUploadLinks(*reply->dictionary(), store_->mainObjectContext(), store_.get(),
                                         store_->mainObjectContext(), nullptr);
    auto link = zova::MediaUploadPersistentService::fetchUploadLink(Link);
    ASSERT_TRUE(link);
    auto facts = Handler::LinkFacts::of(*link);
    EXPECT_EQ(facts.partNumber, std::optional<std::string>("MU-7001"));
    EXPECT_EQ(facts.showEndDate, std::optional<std::int64_t>(1));
    // Any positive date will do, so the test does not depend on which end date the demo data
    // carries.
    EXPECT_TRUE(facts.endDate && *facts.endDate > 0);
    EXPECT_EQ(facts.maxFileCount, std::optional<std::int64_t>(5));
    EXPECT_EQ(facts.storedFiles, 2);
    // Taken from the raw reply, unlike the facts above, which come from the stored link.
    EXPECT_EQ((*reply)["acceptedFileTypeIds"], Value(Array{51, 52}));

    // An unknown link and an empty ID are both answered with 404, while a wrong token gets 401
    // even for the link that exists.
    EXPECT_EQ(get("uploadLinkId=7002", tenant.authToken()).first, 404);
    EXPECT_EQ(get("uploadLinkId=", tenant.authToken()).first, 404);
    EXPECT_EQ(get("uploadLinkId=7001", "someone-else").first, 401);
}

}  // namespace
}  // namespace mediauploadroutestest
