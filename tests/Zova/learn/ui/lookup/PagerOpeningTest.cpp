/*
 * Checks what happens when a page is opened: which player, outside address or route follows from
 * the asset's type and context, and what is recorded about it. The usual path stores an asset
 * through openOn, lays its files into the package folder, calls openPlayer or streamMediaForAsset,
 * then moves the manual clock or runs the main loop until the outcome shows. The outcome is read
 * from the list of presented controllers, the stored asset's flags, the metrics events and the
 * installed hooks. Hooks, URL schemes and staging outlast a single test, so the teardown resets
 * them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/Text.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/runtime/testing/LogCapture.hpp"
#include "Platform/services/ExternalURLOpener.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/kit/DeepLinkRouting.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailCollectionViewCell.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/ui/NUVLearnAssetInteractivityMarker.hpp"
#include "Zova/media/ui/NUVBrightCovePlayer.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "Zova/web/ui/NUVHTMLInteractivityViewController.hpp"
#include "Zova/web/ui/NUVPDFPlayerViewController.hpp"
#include "tests/Zova/learn/ui/lookup/PagerLookupTestSupport.hpp"

namespace pagerlookuptest {
namespace {

using pagertest::PagerAsset;
using zova::NUVLearnAssetDetailViewController;

// Adds to the lookup fixture what opening needs: package folders and files on disk, a fresh read
// of the stored record, and the names of the players shown.
class PagerOpeningTest : public PagerLookupTest {
protected:
    // The hooks hold lambdas that capture a test body's locals by reference. They are reset first,
    // before the base teardown runs anything that might call them.
    void TearDown() override {
        zova::DeepLinkRouting::routeLinkHook().reset();
        NUVLearnAssetDetailViewController::showCourseDetailsHook().reset();
        platform::ExternalURLOpener::setInstalledURLSchemes(std::nullopt);
        platform::ExternalURLOpener::resetInstalledAppOpens();
        setStaging(false, std::nullopt);
        PagerLookupTest::TearDown();
    }

    // A pager on one stored asset of the type, shown on the phone.
    std::shared_ptr<NUVLearnAssetDetailViewController> openOn(
        std::int64_t id, std::optional<std::string> type,
        const std::function<void(zova::NUVLearnAssetMetaData&)>& meta = {},
        const std::function<void(NUVLearnAssetDetailViewController&)>& configure = {}) {
        auto asset = addAsset(assetOf(id, 1, [&](PagerAsset& a) {
            // Courses and collections are pages of their own resource type.
            if (type == "COURSE" || type == "RECOMMENDATION") a.resourceType = type;
            // Moved out last, because the comparison above still has to read it.
            a.type = std::move(type);
        }));
        // Metadata is changed and saved before the pager is shown, so the page is built from the
        // finished record.
        if (meta) {
            meta(*asset->metaData());
            store().saveContext(main());
        }
        return showPager([&](NUVLearnAssetDetailViewController& made) {
            // The ids are set before the caller's own configuration, which can therefore still
            // replace them.
            made.setAssetIDs(std::vector<std::int64_t>{id});
            if (configure) configure(made);
        });
    }
    // Returns the folder the app itself uses for this asset's package and creates it, so files
    // written there are found by the player. The checks are non-fatal because a fatal assertion
    // cannot be used in a function that returns a value.
    static std::string packageFolder(std::int64_t id) {
        auto folder = zova::NUVPersistentService::learnAssetPackageFolderPath(id);
        EXPECT_TRUE(folder);
        EXPECT_TRUE(platform::FileManager::defaultManager().createDirectory(*folder, true));
        return *folder;
    }
    // A failed assertion here leaves only this helper and not the calling test, which goes on with
    // its failure already recorded.
    static void write(const std::string& path, const std::string& text) {
        ASSERT_TRUE(platform::writeFileAtomically(path, platform::Text::data(text)));
    }
    // Gives null when the fetch fails, finds nothing or finds more than one record, so a duplicate
    // looks like a missing asset to the callers.
    std::shared_ptr<zova::NUVLearnAssetUserData> record(std::int64_t id) {
        drain();
        auto found = main()->fetch<zova::NUVLearnAssetUserData>(platform::Fetch<zova::NUVLearnAssetUserData>(
            zova::NUVLearnAssetUserData::assetIDKey == id && zova::NUVLearnAssetUserData::learnerIDKey == eventtest::Learner));
        return found && found->size() == 1 ? found->front() : nullptr;
    }
    // False means either that the asset was not viewed or that it has no single record. Tests
    // expecting false therefore do not prove that the record exists.
    bool viewed(std::int64_t id) {
        auto asset = record(id);
        return asset && asset->isRecentlyViewed().value_or(false);
    }
    // The players and stacks presented over the pager since the given count (alerts left out).
    std::vector<std::string> shownPlayers(std::size_t since = 0) const {
        std::vector<std::string> names;
        // The start is a position in the list of presentations, usually its size before an action,
        // so that only what came later is named.
        for (std::size_t i = since; i < presented().size(); ++i)
            if (auto name = presented()[i]->className(); name != "AlertDialog") names.emplace_back(name);
        return names;
    }
};

// One row of the main file table: the files put in a folder, the asset's id, and the name that
// must be chosen, or none.
struct MainFileCase {
    const char* what;
    std::int64_t id;
    std::vector<std::string> files;
    std::optional<std::string> opens;
};

// The match is a plain text prefix on the id's digits, so id 1 accepts "12_intro.mp4". Among
// several matches name order decides: "120.mp4" comes before "12a.mp4" because the digit 0 sorts
// before letters.
TEST_F(PagerOpeningTest, TheMainFileIsTheFirstNameBeginningWithTheAssetsDigits) {
    const std::vector<MainFileCase> cases{
        {"the asset's own file", 12, {"notes.txt", "12_intro.mp4"}, "12_intro.mp4"},
        {"a prefix of the digits only", 1, {"12_intro.mp4"}, "12_intro.mp4"},
        {"in name order", 12, {"12b.mp4", "12a.mp4", "120.mp4"}, "120.mp4"},
        {"hidden entries left out", 12, {".12.mp4", "12.mp4"}, "12.mp4"},
        {"no file of the asset", 12, {"13.mp4", "intro.mp4"}, std::nullopt},
        {"an empty folder", 12, {}, std::nullopt},
    };
    int folder = 0;
    for (const auto& test : cases) {
        // Each row gets its own folder, so files from earlier rows cannot match.
        const std::string path = containerPath() + "/main-file-" + std::to_string(++folder);
        ASSERT_TRUE(platform::FileManager::defaultManager().createDirectory(path, true));
        for (const auto& name : test.files) write(path + "/" + name, "x");
        // Most rows want id 12, so the asset is stored under a number of its own, 1012 for the
        // first row, and takes the row's id only in memory.
        auto asset = addAsset(assetOf(test.id + 1000 * folder, 1));
        asset->setAssetID(test.id);
        EXPECT_EQ(NUVLearnAssetDetailViewController::assetURLAtPath(path, asset),
                  test.opens ? std::optional<std::string>(path + "/" + *test.opens) : std::nullopt)
            << test.what;
        // Drops the unsaved id change, which leaves id 12 free for the asset stored after the
        // loop.
        main()->rollback();
    }
    auto asset = addAsset(assetOf(12, 1));
    // A folder that does not exist gives no file, the same answer as an empty one.
    EXPECT_EQ(NUVLearnAssetDetailViewController::assetURLAtPath(containerPath() + "/missing", asset), std::nullopt);
}

TEST_F(PagerOpeningTest, AnHTMLPackageWithItsMarkerOpensTheNamedFileInTheInteractivityPlayerAndIsViewed) {
    auto pager = openOn(61, "HTML");
    ASSERT_TRUE(pager);
    const std::string folder = packageFolder(61);
    // The marker's content stands before its name here, while a later test writes them the other
    // way round. Both orders are ordinary HTML.
    write(folder + "/index.html", R"(<html><head><meta content="play.html" name="zova:interactivity"></head></html>)");
    write(folder + "/play.html", "<html><body>Play</body></html>");

    pager->openPlayer();
    // Moves the manual clock just past the time the loading view takes to go, after which the
    // player is expected.
    pass(NUVLearnAssetDetailViewController::LoadingViewRemovalDuration + 0.1);
    auto players = presentedOf("NUVHTMLInteractivityViewController");
    ASSERT_EQ(players.size(), 1u) << ::testing::PrintToString(shownPlayers());
    auto player = std::dynamic_pointer_cast<zova::NUVHTMLInteractivityViewController>(players.front());
    ASSERT_TRUE(player);
    // The player gets the file named by the marker, with its full path, and not the index page
    // that carries the marker.
    EXPECT_EQ(player->chapterPaths(), (std::vector<std::string>{folder + "/play.html"}));
    // The flag is waited for and not read at once, since it reaches the store through work the
    // main loop still has to run.
    ASSERT_TRUE(waitMain([&] { return viewed(61); }));
    // The package reaches the shared and dependency content through its links.
    EXPECT_TRUE(std::filesystem::is_symlink(folder + "/shared"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder + "/zova-dependencies"));
}

// Each row lacks a usable marker in a different way. The links are checked as well, because they
// must be made even when no player follows.
TEST_F(PagerOpeningTest, AnHTMLPackageWithoutIndexOrMarkerOpensNothingButStillGetsItsLinks) {
    for (const auto& [what, index] : std::vector<std::pair<std::string, std::optional<std::string>>>{
             {"no index page", std::nullopt},
             {"no marker", "<html><head><title>Plain</title></head></html>"},
             {"a marker leading out", R"(<meta name="zova:interactivity" content="../62/play.html">)"}}) {
        // Static, so the number goes on rising if the test is repeated in the same process. It is
        // raised before use, giving 63, 64 and 65, so the path to folder 62 in the last row leads
        // outside that row's package.
        static std::int64_t id = 62;
        ++id;
        auto pager = openOn(id, "HTML");
        ASSERT_TRUE(pager);
        const std::string folder = packageFolder(id);
        // Present in every row, so a missing play file cannot be the reason that nothing opens.
        write(folder + "/play.html", "<html><body>Play</body></html>");
        if (index) write(folder + "/index.html", *index);
        pager->openPlayer();
        // Gives a player a full second of manual time to appear, so its absence is not just a
        // check made too early.
        pass(1);
        EXPECT_TRUE(presentedOf("NUVHTMLInteractivityViewController").empty()) << what;
        EXPECT_FALSE(viewed(id)) << what;
        EXPECT_TRUE(std::filesystem::is_symlink(folder + "/shared")) << what;
        EXPECT_TRUE(std::filesystem::is_symlink(folder + "/zova-dependencies")) << what;
        window_->setRootViewController(nullptr);
        driver_->runUntilIdle();
    }
}

// Ties the demo content to the marker reader: the page named by the tour's index has to exist
// beside it, and the packed form has to open like any other package.
TEST_F(PagerOpeningTest, TheDemoPackagesNameTheirInteractivityPage) {
    const std::string tour = zovatest::sourcePath(zovatest::LearnRoutes::TourFolder);
    auto named = zova::NUVLearnAssetInteractivityMarker::fileNameAtPath(tour + "/index.html");
    ASSERT_TRUE(named);
    EXPECT_TRUE(platform::FileManager::defaultManager().fileExists(tour + "/" + *named));

    // The HTML package, downloaded and unpacked as the app does.
    auto pager = openOn(70, "HTML");
    ASSERT_TRUE(pager);
    const std::string folder = packageFolder(70);
    // The archive is put in the asset's own package folder, so unpacking it there leaves the index
    // page where the player looks for it.
    write(folder + "/70.zip", zovatest::LearnRoutes::packageBytes());
    platform::Error error;
    ASSERT_TRUE(zova::NUVPersistentService::unzipContent(folder + "/70.zip", &error)) << error.localizedDescription();
    pager->openPlayer();
    pass(1);
    EXPECT_EQ(presentedOf("NUVHTMLInteractivityViewController").size(), 1u);
}

TEST_F(PagerOpeningTest, VideoAudioAndPDFOpenTheirMainFileAndAreViewed) {
    struct PlayerCase {
        const char* type;
        const char* file;
        const char* screen;
    };
    // Raised before each use, so the three types get the ids 81, 82 and 83.
    std::int64_t id = 80;
    for (const auto& test : std::vector<PlayerCase>{{"VIDEO", "intro.mp4", zova::NUVBrightCovePlayer::ClassName},
                                                   {"AUDIO", "talk.m4a", zova::NUVBrightCovePlayer::ClassName},
                                                   {"PDF", "guide.pdf", "NUVPDFPlayerViewController"}}) {
        ++id;
        // Presentations pile up over the whole test, so each type is judged only by those after
        // this mark.
        const std::size_t before = presented().size();
        auto pager = openOn(id, test.type);
        ASSERT_TRUE(pager);
        // Nothing on the device yet: nothing opens.
        pager->openPlayer();
        pass(1);
        EXPECT_TRUE(shownPlayers(before).empty()) << test.type << ::testing::PrintToString(shownPlayers(before));
        EXPECT_FALSE(viewed(id)) << test.type;

        // The digits lead the name, as in "81intro.mp4", because the main file is found by that
        // prefix.
        const std::string file = packageFolder(id) + "/" + std::to_string(id) + test.file;
        write(file, "media");
        pager->openPlayer();
        pass(1);
        ASSERT_TRUE(waitMain([&] { return viewed(id); })) << test.type;
        auto stack = pager->presentedViewController();
        ASSERT_TRUE(stack) << test.type;
        // Video and audio present the media player itself, while a PDF comes inside a navigation
        // stack. The cast decides which of the two shapes is examined.
        if (auto player = std::dynamic_pointer_cast<zova::NUVBrightCovePlayer>(stack)) {
            EXPECT_EQ(player->url(), platform::URL::fileURL(file)) << test.type;
            // Compares with the record the store gives for this learner, so the player must hold
            // that very object and not a copy.
            EXPECT_EQ(player->learnAsset(), record(id)) << test.type;
        } else {
            auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(stack);
            // The inner cast runs only when there is a stack, so an unexpected screen ends in the
            // assertion below and not in a null access.
            auto pdf = navigation ? std::dynamic_pointer_cast<zova::NUVPDFPlayerViewController>(navigation->topViewController())
                                  : nullptr;
            ASSERT_TRUE(pdf) << test.type;
            EXPECT_EQ(pdf->pdfURL(), platform::URL::fileURL(file));
        }
        // The player, or the PDF player's stack.
        EXPECT_EQ(shownPlayers(before).size(), 1u) << test.type << ::testing::PrintToString(shownPlayers(before));
        // The PDF case is left out because the presented controller is the stack, whose class name
        // is not the one in the table.
        if (std::string(test.type) != "PDF") {
            EXPECT_EQ(shownPlayers(before), (std::vector<std::string>{test.screen})) << test.type;
        }
        window_->setRootViewController(nullptr);
        driver_->runUntilIdle();
    }
}

TEST_F(PagerOpeningTest, ACertificationIsRecordedViewedThenOpenedOutside) {
    // Declares an app for this scheme as installed, so the opening is recorded in the list read
    // below.
    platform::ExternalURLOpener::setInstalledURLSchemes(std::vector<std::string>{"zovacert"});
    auto pager = openOn(90, "CERTIFICATION",
                        [](zova::NUVLearnAssetMetaData& meta) { meta.setCertificationURL("zovacert://certificates/90"); });
    ASSERT_TRUE(pager);
    pager->openPlayer();
    ASSERT_TRUE(waitMain([] { return !platform::ExternalURLOpener::installedAppOpens().empty(); }));
    EXPECT_EQ(platform::ExternalURLOpener::installedAppOpens(), (std::vector<std::string>{"zovacert://certificates/90"}));
    // Read without waiting, because the view has to be recorded by the time the address is opened.
    EXPECT_TRUE(viewed(90));
    ASSERT_TRUE(waitMain([&] { return eventCount("ContentViewedEvent") == 1; }));
    EXPECT_EQ(events("ContentViewedEvent").front()["assetID"], platform::Value(90));

    // Without an address nothing happens.
    platform::ExternalURLOpener::resetInstalledAppOpens();
    window_->setRootViewController(nullptr);
    // Opened without metadata changes, so this certification has no address to go to.
    auto bare = openOn(91, "CERTIFICATION");
    bare->openPlayer();
    pass(1);
    EXPECT_TRUE(platform::ExternalURLOpener::installedAppOpens().empty());
    EXPECT_FALSE(viewed(91));
}

// For a course, a sublevel or the go-to-events flag leads to the events route. With neither, the
// course detail needs an event and a course on the page, and none are stored here.
TEST_F(PagerOpeningTest, ACourseRoutesToTheEventsFromASublevelOrWhenAskedAndOtherTypesOpenNothing) {
    std::vector<std::string> routed;
    // The hook records links in place of following them, and it also checks that a route from
    // inside the app is not marked as a cold start.
    zova::DeepLinkRouting::routeLinkHook().install(
        [&](const std::string& link, const std::optional<platform::Dictionary>&, bool cold) {
            EXPECT_FALSE(cold);
            routed.push_back(link);
        });
    int courseDetails = 0;
    // Installed only to be counted: with the hook present, a count of zero means that the pager
    // chose not to call it.
    NUVLearnAssetDetailViewController::showCourseDetailsHook().install(
        [&](const auto&, const auto&, const auto&) { ++courseDetails; });

    struct CourseCase {
        const char* what;
        std::optional<platform::Dictionary> sublevel;
        bool goToEvents;
        std::vector<std::string> routes;
    };
    std::int64_t id = 100;
    for (const auto& test : std::vector<CourseCase>{
             {"from a sublevel", platform::Dictionary{{"recommendationID", 4}}, false, {"zova://event"}},
             {"go to events", std::nullopt, true, {"zova://event"}},
             // A page without its event and course opens nothing.
             {"neither", std::nullopt, false, {}}}) {
        routed.clear();
        auto pager = openOn(++id, "COURSE", {}, [&](NUVLearnAssetDetailViewController& made) {
            // Courses are left out of a lookup that does not ask for them by type, so without this
            // the pager would have no page to open.
            made.setResourceType("COURSE");
            made.setSublevelInfo(test.sublevel);
            made.setGoToEventsOnCourseSelection(test.goToEvents);
        });
        ASSERT_TRUE(pager);
        ASSERT_EQ(pageIDs(*pager), (std::vector<std::int64_t>{id})) << test.what;
        pager->openPlayer();
        // Read straight after openPlayer, so routing has to happen within that call.
        EXPECT_EQ(routed, test.routes) << test.what;
        EXPECT_EQ(courseDetails, 0) << test.what;
        window_->setRootViewController(nullptr);
        driver_->runUntilIdle();
    }

    // A content type in another case is not one the pager knows; a collection the store does not
    // hold logs one line and opens nothing.
    routed.clear();
    auto lower = openOn(110, "video");
    // The file is there and correctly named, so the lower-case type is the only reason left for
    // nothing to open.
    write(packageFolder(110) + "/110.mp4", "media");
    lower->openPlayer();
    pass(1);
    EXPECT_TRUE(shownPlayers().empty());
    EXPECT_FALSE(viewed(110));

    window_->setRootViewController(nullptr);
    // Capturing starts before the pager opens, so a line logged while it opens would be counted
    // too. The count of one therefore covers the opening and the tap.
    platform::LogCapture log;
    auto collection = openOn(111, "RECOMMENDATION", {}, [](NUVLearnAssetDetailViewController& made) {
        made.setResourceType("RECOMMENDATION");
    });
    collection->openPlayer();
    pass(1);
    EXPECT_EQ(log.countContaining("no stored collection 111", "learn"), 1u);
    EXPECT_TRUE(shownPlayers().empty());
    EXPECT_EQ(collection->presentedViewController(), nullptr);
}

TEST_F(PagerOpeningTest, ACourseWithItsEventOpensTheCourseDetailThroughTheHook) {
    // An upcoming event teaching course 150, the course page's asset.
    auto event = main()->insert<zova::NUVTrainingEvent>();
    event->setEventID(9150);
    event->setLearnerID(eventtest::Learner);
    event->setStatus(std::string("registered"));
    event->setStartDate(eventtest::Now + eventtest::Day);
    event->setEndDate(eventtest::Now + 2 * eventtest::Day);
    auto session = main()->insert<zova::NUVTrainingSession>();
    session->setSessionID(9151);
    auto course = main()->insert<zova::NUVTrainingCourse>();
    course->setCourseID(150);
    session->setCourse(course);
    event->sessions().add(session);
    store().saveContext(main());

    std::vector<std::string> routed;
    // Stays installed to the end: first to show that the detail path routes nothing, then to catch
    // the route taken from the sublevel.
    zova::DeepLinkRouting::routeLinkHook().install(
        [&](const std::string& link, const std::optional<platform::Dictionary>&, bool) { routed.push_back(link); });
    auto pager = openOn(150, "COURSE", {}, [](NUVLearnAssetDetailViewController& made) { made.setResourceType("COURSE"); });
    ASSERT_TRUE(pager);
    // The phone's page learns its event once its picture is loaded, off the main thread.
    ASSERT_TRUE(waitMain([&] {
        // Opening earlier would find a page that does not know its event yet, and would take the
        // branch that opens nothing.
        auto page = pager->currentCell();
        return page && page->event() && page->course();
    }));

    // Until the events screens install it, nothing opens and one line says so.
    {
        // The block ends the capture before the hook is installed, so the count belongs to the
        // attempt without a hook.
        platform::LogCapture log;
        pager->openPlayer();
        EXPECT_EQ(log.countContaining("no course detail screen", "learn"), 1u);
    }
    std::vector<std::int64_t> shown;
    std::shared_ptr<platform::ViewController> presenter;
    NUVLearnAssetDetailViewController::showCourseDetailsHook().install(
        [&](const std::shared_ptr<zova::NUVTrainingCourse>& detailCourse, const std::shared_ptr<zova::NUVTrainingEvent>& detailEvent,
            const std::shared_ptr<platform::ViewController>& from) {
            // The ids are stored course first, then event. A missing object becomes 0, so the
            // comparison fails without touching null.
            shown = {detailCourse ? detailCourse->courseID().value_or(0) : 0, detailEvent ? detailEvent->eventID().value_or(0) : 0};
            presenter = from;
        });
    pager->openPlayer();
    EXPECT_EQ(shown, (std::vector<std::int64_t>{150, 9150}));
    // The pager passes itself as the controller to present from.
    EXPECT_EQ(presenter, pager);
    EXPECT_TRUE(routed.empty());

    // From a program's sublevel the events screen is routed to, event and course or not.
    window_->setRootViewController(nullptr);
    // Cleared so that a detail screen opened by mistake from the sublevel would leave a trace.
    shown.clear();
    // Asset 150 is already stored, so the pager is shown directly; openOn would add it a second
    // time.
    auto sublevel = showPager([](NUVLearnAssetDetailViewController& made) {
        made.setAssetIDs(std::vector<std::int64_t>{150});
        made.setResourceType("COURSE");
        made.setSublevelInfo(platform::Dictionary{{"recommendationID", 3}});
    });
    ASSERT_TRUE(sublevel);
    // Waits until event and course are both known, so the route below is taken because of the
    // sublevel and not because the course detail was impossible.
    ASSERT_TRUE(waitMain([&] {
        auto page = sublevel->currentCell();
        return page && page->event() && page->course();
    }));
    sublevel->openPlayer();
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(routed, (std::vector<std::string>{"zova://event"}));
}

// One row of the stream table: the address the back end gives and the address the player must end
// up with.
struct StreamCase {
    const char* what;
    bool staging;
    std::string address;
    std::string plays;
};

TEST_F(PagerOpeningTest, AStreamPlaysTheBackEndsAddressWithThePreviewSuffixInStaging) {
    const std::vector<StreamCase> cases{
        {"with a query", false, "https://media.zova.example/v.m3u8?id=7", "https://media.zova.example/v.m3u8?id=7"},
        {"staging, with a query", true, "https://media.zova.example/v.m3u8?id=7",
         "https://media.zova.example/v.m3u8?id=7&disposition=preview"},
        // Appended as it is, query or not.
        {"staging, no query", true, "https://media.zova.example/v.m3u8",
         "https://media.zova.example/v.m3u8&disposition=preview"},
    };
    std::int64_t id = 120;
    for (const auto& test : cases) {
        ++id;
        // Set before the pager is made and the stream requested, so the whole row runs in one
        // mode.
        setStaging(test.staging, "en_US");
        routes().streamURL(id, test.address, "");
        auto pager = openOn(id, "VIDEO");
        ASSERT_TRUE(pager);
        auto asset = pager->currentAsset();
        ASSERT_TRUE(asset);
        pager->streamMediaForAsset(asset);
        // The address comes from the loopback server, so this waits in real time; moving the
        // manual clock alone would not bring the answer.
        ASSERT_TRUE(waitMain([&] { return pager->presentedViewController() != nullptr; })) << test.what;
        auto player = std::dynamic_pointer_cast<zova::NUVBrightCovePlayer>(pager->presentedViewController());
        ASSERT_TRUE(player) << test.what;
        ASSERT_TRUE(player->url()) << test.what;
        EXPECT_EQ(player->url()->absoluteString(), test.plays) << test.what;
        // Both flags are required in the same read, as a stream counts as streamed and as viewed.
        ASSERT_TRUE(waitMain([&] {
            auto stored = record(id);
            return stored && stored->isStreamed().value_or(false) && stored->isRecentlyViewed().value_or(false);
        })) << test.what;
        // Staging records no metrics events at all.
        if (!test.staging) {
            ASSERT_TRUE(waitMain([&] {
                // Each row has its own id, so matching on it ignores the events of earlier rows.
                // The principal id must equal the asset's own.
                for (const auto& event : events("ContentStreamStartedEvent"))
                    if (event["assetID"] == platform::Value(id) && event["principalAssetID"] == platform::Value(id)) return true;
                return false;
            })) << test.what;
        }
        window_->setRootViewController(nullptr);
        driver_->runUntilIdle();
    }
}

TEST_F(PagerOpeningTest, AStreamThatCannotStartShowsWhy) {
    // No network: the alert, and nothing asked of the back end.
    platform::NetworkReachabilityManager::sharedManager().setStatusForTesting(
        platform::NetworkReachabilityManager::Status::NotReachable);
    // The address is available, so a count of zero requests shows that the pager did not ask, and
    // not that there was nothing to get.
    routes().streamURL(131, "https://media.zova.example/v.m3u8", "");
    auto offline = openOn(131, "VIDEO");
    ASSERT_TRUE(offline);
    offline->streamMediaForAsset(offline->currentAsset());
    pass(1);
    EXPECT_EQ(requestsTo("/NUVService/assets/asset/url/131"), 0u);
    // Alerts are left out of this list but not of the next one, so an empty list here and a filled
    // one below mean that only an alert came up.
    EXPECT_TRUE(shownPlayers().empty());
    EXPECT_FALSE(presented().empty()) << "the network alert";
    window_->setRootViewController(nullptr);
    driver_->runUntilIdle();
    platform::NetworkReachabilityManager::sharedManager().setStatusForTesting(
        platform::NetworkReachabilityManager::Status::ReachableViaWiFi);

    // The back end has no stream: nothing is shown.
    routes().streamURL(132, zova::backend::BackendReply::json(R"({"errorCode":"NOT_FOUND"})", 404));
    auto missing = openOn(132, "VIDEO");
    // Taken after the pager has opened, so only what the failed stream presents would raise the
    // count.
    const std::size_t before = presented().size();
    missing->streamMediaForAsset(missing->currentAsset());
    ASSERT_TRUE(waitMain([] { return requestsTo("/NUVService/assets/asset/url/132") == 1; }));
    // The request's arrival does not mean its answer has been handled, so more time is given
    // before checking that nothing appeared.
    settle(0.3);
    pass(1);
    EXPECT_EQ(presented().size(), before);
    window_->setRootViewController(nullptr);
    driver_->runUntilIdle();

    // A hosted video the catalogue does not find: one unavailable event with the part number, then
    // the content-unavailable alert; no stream is asked for.
    auto hosted = openOn(133, "VIDEO", [](zova::NUVLearnAssetMetaData& meta) {
        // The video id marks the asset as hosted in the catalogue, which sends it past the back
        // end's stream address. That is why the request count at the end must be zero.
        meta.setVideoID(57133);
        meta.setPartNumber("ZV-133");
    });
    hosted->streamMediaForAsset(hosted->currentAsset());
    ASSERT_TRUE(waitMain([&] {
        for (const auto& event : events("ContentUnavailableEventType"))
            if (event["AssetID"] == platform::Value(133)) return true;
        return false;
    }));
    for (const auto& event : events("ContentUnavailableEventType")) {
        // The event was found above, so this comparison runs at least once. Events of other assets
        // are passed over.
        if (event["AssetID"] == platform::Value(133)) {
            EXPECT_EQ(event["partNumber"], platform::Value("ZV-133"));
        }
    }
    // The alert is waited for separately, since it comes after the event. The player list stays
    // empty because alerts are not counted in it.
    ASSERT_TRUE(waitMain([&] { return hosted->presentedViewController() != nullptr; }));
    EXPECT_TRUE(shownPlayers().empty());
    EXPECT_EQ(requestsTo("/NUVService/assets/asset/url/133"), 0u);
}

}  // namespace
}  // namespace pagerlookuptest
