/*
 * Puts list cells with a download handler on screen and checks what the user sees while the real
 * fetcher, the learn store and a scripted back end do the work. A test imports an asset record,
 * hands it to the cell's handler, then starts a download or posts the fetcher's broadcasts itself
 * and looks at button, flag, indicator and alerts. Broadcasts reach the cell through the main run
 * loop, so a test must let that loop run before it looks at their effect. Session, reachability,
 * notification centre and fetcher are shared by the whole process, so the fixture sets them up
 * before each test and puts them back afterwards.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Platform/net/NetworkReachabilityManager.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/store/PersistentContainer.hpp"
#include "Platform/ui/animation/Animation.hpp"
#include "Platform/ui/animation/LayerAnimationSet.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/ShapeLayer.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Platform/ui/testing/TestDriver.hpp"
#include "Zova/events/data/NUVEventEntities.hpp"
#include "Zova/foundation/NUVCommonContent.hpp"
#include "Zova/kit/NUVAlertAdditions.hpp"
#include "Zova/kit/NUVRadialProgressIndicator.hpp"
#include "Zova/learn/data/NUVLearnAssetDownloadAsset.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/learn/ui/NUVLearnAssetCellDownloadHandler.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/tasks/NUVLearnNetworkContentFetcher.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/support/ShownAlerts.hpp"
#include "tests/support/backend/LearnRoutes.hpp"

namespace celldownloadtest {
namespace {

using Fetcher = zova::NUVLearnNetworkContentFetcher;
using Handler = zova::NUVLearnAssetCellDownloadHandler;
using Reachability = platform::NetworkReachabilityManager;
using platform::Rect;

// The session's learner and the learner in the record query have to be the same, or the imported
// record is not found.
constexpr std::int64_t Learner = 1001;
constexpr std::int64_t Plain = 7001;
constexpr std::int64_t Other = 7002;

// A package that does not come for a while: the asset stays registered until it is cancelled.
zova::backend::BackendReply stalledPackage() {
    // The five seconds are longer than a test's settle calls together, so the asset is still
    // registered when the cell is looked at. The empty body with status 500 means that even a
    // reply that does arrive brings no package.
    auto reply = zova::backend::BackendReply::text("", "application/zip", 500);
    reply.delaySeconds = 5;
    return reply;
}

// Only the ID has to be given: {Plain} is a 100 KiB asset without a video, {7204, 0, 88} an empty
// one with video 88.
struct Fixture {
    std::int64_t id;
    std::int64_t sizeKiB = 100;
    std::int64_t videoID = 0;
};

// A list cell's pieces: content view, download button and a mark beside it, maybe constraints.
struct Cell {
    // The handler is held by a shared pointer so that one test can drop it while its views stay on
    // screen.
    std::shared_ptr<platform::View> content = std::make_shared<platform::View>(Rect{0, 0, 375, 64});
    std::shared_ptr<platform::Button> button = std::make_shared<platform::Button>(platform::Button::Type::System);
    std::shared_ptr<platform::View> flag = std::make_shared<platform::View>(Rect{300, 28, 8, 8});
    std::vector<std::shared_ptr<platform::LayoutConstraint>> constraints;
    std::shared_ptr<Handler> handler = Handler::make();
};

// Shared ground for the tests: one store per test, an alert recorder whose root view also carries
// the cells, and helpers that import records, post broadcasts and stall packages. Packages are
// scripted before a download starts, and stalled IDs are noted so that the teardown can cancel
// them.
class CellDownloadHandlerTest : public apitest::ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        auto details = apitest::learner(Learner, "auth-1001");
        details->preferredLocaleCode = "en_US";  // the package folder is per locale
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
        // Wi-Fi is the starting point because a cellular link would put a question before the
        // download; tests about the link change it themselves.
        Reachability::sharedManager().setStatusForTesting(Reachability::Status::ReachableViaWiFi);
        // All four sets of entities go into one model before the store is built from it, since
        // learn records, events and telemetry share that store.
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        ASSERT_TRUE(zova::registerStoreEntities(builder));
        ASSERT_TRUE(zova::registerLearnEntities(builder));
        ASSERT_TRUE(zova::registerEventEntities(builder));
        ASSERT_TRUE(zova::registerTelemetryEntities(builder));
        store = std::make_unique<zova::NUVPersistentStore>(builder);
        // The service gets a plain pointer while the fixture keeps the ownership, so the pointer
        // has to be taken back before the store is destroyed.
        zova::NUVLearnPersistentService::useStore(store.get());
        // The downloads' events go to the test's one store too.
        zova::NUVMetricsEventManager::sharedInstance().setMetricsEventObjectContext(
            store->persistentContainer()->newBackgroundContext());
        zova::installLearnStoreHooks();
        alerts = std::make_unique<zovatest::ShownAlerts>();
        // The fill's timing matters here.
        platform::Animation::setEndsImmediately(false);
        driver = std::make_unique<platform::TestDriver>(platform::Application::shared());
    }
    // The order matters: transfers stop first, then the cells go with their handlers, then the
    // loop drains, and only then are the hooks, the contexts and the store taken away. Work still
    // queued on main would otherwise meet a store that is gone.
    void TearDown() override {
        // An ID whose download was already cancelled or has ended is skipped inside
        // cancelDownload, so the list may hold finished ones.
        for (std::int64_t id : stalled) cancelDownload(id);
        cells.clear();
        driver.reset();
        alerts.reset();
        // Deliveries already on their way to main get their turn here, while the store still
        // exists.
        settle(0.2);
        // These hooks are reached through static functions and outlive the fixture, so a hook left
        // set would carry over into the next test.
        Fetcher::postDownloadHook().reset();
        Fetcher::recordDownloadHook().reset();
        Fetcher::packageHeldHook().reset();
        zova::NUVPersistentStore::learnAssetSweepHook().reset();
        zova::NUVMetricsEventManager::sharedInstance().setMetricsEventObjectContext(nullptr);
        // The shared service must let go of the store before the next line destroys it.
        zova::NUVLearnPersistentService::useStore(nullptr);
        store.reset();
        Reachability::sharedManager().setStatusForTesting(std::nullopt);
        ApiTest::TearDown();
    }

    // The condition never comes true, so the loop runs for the full time. That suits checks that
    // something did not happen, where there is no event to wait for.
    static void settle(double seconds = 0.1) { (void)platform::RunLoop::main().runUntil([] { return false; }, seconds); }
    // Returns as soon as the condition holds and gives false on a timeout. The main loop runs
    // meanwhile, so callbacks bound for main can make the condition true.
    static bool waitMain(const std::function<bool()>& condition, double seconds = 15) {
        return platform::RunLoop::main().runUntil(condition, seconds);
    }

    // The learner's record of an imported asset (a zip package of HTML content).
    std::shared_ptr<zova::NUVLearnAssetUserData> record(const Fixture& fixture) {
        // The asset goes through the service's import instead of being inserted directly, so the
        // learner's record comes with metadata as well. Title and part number are built from the
        // ID, for example "P-7501" for 7501.
        platform::Dictionary asset{{"assetID", fixture.id},
                                   {"principalAssetID", fixture.id},
                                   {"title", "Asset " + std::to_string(fixture.id)},
                                   {"partNumber", "P-" + std::to_string(fixture.id)},
                                   {"assetContentExt", "zip"},
                                   {"resourceAssetType", "RESOURCE"},
                                   {"assetSize", fixture.sizeKiB},
                                   {"modifiedTimestamp", 1000},
                                   {"publishedTimestamp", 500}};
        // A video ID of 0 leaves the key out altogether, which makes the asset one without a
        // video.
        if (fixture.videoID) asset.set("videoID", platform::Value(fixture.videoID));
        bool saved = false;
        // The save reports back later, possibly with errors. Each error fails the test, but the
        // flag is set all the same so that the wait below ends at once instead of timing out.
        zova::NUVLearnPersistentService::saveAssetData({}, {platform::Value(asset)}, std::nullopt, std::nullopt,
                                                       [&](const std::vector<platform::Error>& errors) {
                                                           for (const auto& error : errors) ADD_FAILURE() << error.localizedDescription();
                                                           saved = true;
                                                       });
        EXPECT_TRUE(waitMain([&] { return saved; }));
        return learnerRecord(fixture.id);
    }
    // Matches the learner as well as the asset. A missing record is reported as a failure and
    // returned as null, and the test goes on.
    std::shared_ptr<zova::NUVLearnAssetUserData> learnerRecord(std::int64_t id) {
        auto& main = store->mainObjectContext();
        std::shared_ptr<zova::NUVLearnAssetUserData> found;
        // The call blocks until the block has run on the context's queue, which is why it can fill
        // a local variable by reference.
        main->performAndWait([&] {
            found = main->first(zova::NUVLearnAssetUserData::assetIDKey == id &&
                                zova::NUVLearnAssetUserData::learnerIDKey == Learner)
                        .value_or(nullptr);
        });
        EXPECT_TRUE(found) << "asset " << id;
        return found;
    }

    // A cell on screen, wired as the asset cells wire theirs.
    Cell& cell(bool withConstraints = false) {
        // Each cell has its own allocation, so the reference returned here stays valid when a
        // later call makes the vector grow.
        cells.push_back(std::make_unique<Cell>());
        auto& made = *cells.back();
        // The views hang under the alerts' root view so that the test driver can find and tap
        // them.
        alerts->root()->view()->addSubview(made.content);
        made.button->setFrame({320, 15, 34, 34});
        made.content->addSubview(made.button);
        made.content->addSubview(made.flag);
        if (withConstraints) {
            // The constraint is created but not activated. Tests read its active flag to see
            // whether the handler has made room for the indicator.
            made.constraints.push_back(made.button->widthAnchor().constraintEqualToConstant(34));
        }
        made.handler->setContentView(made.content);
        made.handler->setDownloadButton(made.button);
        made.handler->setFlagView(made.flag);
        made.handler->setButtonConstraints(made.constraints);
        return made;
    }
    // Runs on the calling thread, which one test uses to broadcast from elsewhere. A progress of
    // 0.0 is still sent; only a missing value leaves the key out.
    static void post(const char* name, std::int64_t id, std::optional<double> progress = std::nullopt) {
        platform::Dictionary info{{"assetID", id}};
        if (progress) info.set("progress", platform::Value(*progress));
        platform::NotificationCenter::defaultCenter().post(name, nullptr, info);
    }
    // What the control's stop does: the fetcher cancels the transfer and says so.
    static void cancelDownload(std::int64_t id) {
        // Without a registered transfer there is nothing to wait for, and no broadcast goes out
        // that an observer could count.
        if (!Fetcher::sharedInstance().isLearnAssetDownloading(id)) return;
        platform::NotificationCenter::defaultCenter().post(Fetcher::ManagerCancelledNotification, nullptr,
                                                           platform::Dictionary{{"assetID", id}});
        // The fetcher drops the asset from its register some time after the broadcast, so the ID
        // counts as cancelled only once it is gone from there.
        EXPECT_TRUE(waitMain([id] { return !Fetcher::sharedInstance().isLearnAssetDownloading(id); }, 5));
    }
    // Has to come before the download starts, because the reply is looked up when the request
    // arrives.
    void stall(std::int64_t id) {
        routes.package(id, stalledPackage());
        stalled.push_back(id);
    }
    // The cellular warnings presented since the count `from`.
    int cellularWarnings(std::size_t from) const {
        // Warnings are told apart by their localized title, so an alert about a failed video
        // look-up or a full disk is not counted.
        auto title = zova::NUVLocalization::sharedLocalizer().localizedStringForKey(zova::NUVAlertAdditions::CellularTitleKey);
        int count = 0;
        for (std::size_t i = from; i < alerts->presented().size(); ++i)
            if (alerts->presented()[i].alert->alertTitle() == title) ++count;
        return count;
    }
    // Looks at the view itself only: it needs a superview and must not be hidden, while a hidden
    // ancestor goes unnoticed.
    static bool shown(const std::shared_ptr<platform::View>& view) { return view->superview() && !view->isHidden(); }

    std::unique_ptr<zova::NUVPersistentStore> store;
    std::unique_ptr<zovatest::ShownAlerts> alerts;
    std::unique_ptr<platform::TestDriver> driver;
    std::vector<std::unique_ptr<Cell>> cells;
    std::vector<std::int64_t> stalled;
    zovatest::LearnRoutes routes{backend()};
};

// What the fetcher is handed: the record's ID and what its metadata knows; a record without
// metadata gives its ID alone.
TEST_F(CellDownloadHandlerTest, TheFetchersAssetComesFromTheRecordAndItsMetadata) {
    auto withMeta = record({7501, 300, 44});
    // The imported dictionary has no reference count, so it is set by hand to a value that differs
    // from the 0 expected without metadata.
    withMeta->metaData()->setReferenceCount(2);
    auto converted = zova::learnAssetDownloadAsset(*withMeta);
    EXPECT_EQ(converted.assetID, 7501);
    EXPECT_EQ(converted.principalAssetID, 7501);
    EXPECT_EQ(converted.videoID, 44);
    EXPECT_EQ(converted.referenceCount, 2);
    EXPECT_EQ(converted.partNumber, "P-7501");
    EXPECT_EQ(converted.assetContentType, withMeta->metaData()->assetContentType());
    // The comparison above would also hold if both sides were empty, so the value's presence is
    // checked separately.
    EXPECT_TRUE(converted.assetContentType.has_value());

    auto& main = store->mainObjectContext();
    std::shared_ptr<zova::NUVLearnAssetUserData> bare;
    main->performAndWait([&] {
        // Inserted directly and not through the import, which is what leaves this record without
        // metadata.
        bare = main->insert<zova::NUVLearnAssetUserData>();
        bare->setAssetID(7502);
        bare->setLearnerID(Learner);
    });
    auto alone = zova::learnAssetDownloadAsset(*bare);
    EXPECT_EQ(alone.assetID, 7502);
    EXPECT_FALSE(alone.principalAssetID || alone.videoID || alone.partNumber || alone.assetContentType);
    EXPECT_EQ(alone.referenceCount, 0);
}

// Downloading comes from the fetcher's register, downloaded from the record; a training shell
// hides the control whatever its state.
TEST_F(CellDownloadHandlerTest, TheStateTableDrivesButtonFlagAndIndicator) {
    struct Case {
        const char* name;
        bool downloading, downloaded, trainingShell;
        // What should be visible afterwards, in the order button, flag, progress indicator.
        bool button, flag, indicator;
        const char* state;
    };
    // The rows also fix which state wins. A record marked as downloaded beats an entry in the
    // fetcher's register, and a training shell beats both. The flag shows only in the first two
    // rows, where the asset is still to come or on its way.
    const Case cases[] = {
        {"not downloaded", false, false, false, true, true, false, "not downloaded"},
        {"downloading", true, false, false, false, true, true, "downloading"},
        {"downloaded", false, true, false, false, false, false, "downloaded"},
        {"downloaded while registered", true, true, false, false, false, false, "downloaded"},
        {"training shell", false, false, true, false, false, false, "hidden"},
        {"training shell downloading", true, true, true, false, false, false, "hidden"},
    };
    // Each row gets its own ID, 7101 to 7106, so neither a record nor a registration carries over
    // from the row before.
    std::int64_t id = 7100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto asset = record({++id});
        asset->setIsDownloaded(c.downloaded);
        if (c.trainingShell) asset->metaData()->setAssetContentType(Handler::TrainingShellContentType);
        // A transfer that never answers keeps the asset registered.
        if (c.downloading) {
            stall(id);
            Fetcher::sharedInstance().initiateLearnAssetDownload(zova::learnAssetDownloadAsset(*asset), false);
            // Registration happens within the call, before any reply, so no settling is needed
            // here.
            ASSERT_TRUE(Fetcher::sharedInstance().isLearnAssetDownloading(id));
        }
        auto& made = cell();
        // The transfer is already registered when the cell gets its asset, and the loop does not
        // run before the checks. The controls must therefore come from setAsset itself and not
        // from a later broadcast.
        made.handler->setAsset(asset);
        EXPECT_EQ(!made.button->isHidden(), c.button);
        EXPECT_EQ(!made.flag->isHidden(), c.flag);
        auto indicator = made.handler->progressIndicator();
        // A handler that has made no indicator at all counts as not showing one.
        EXPECT_EQ(indicator && shown(indicator), c.indicator);
        if (c.indicator) {
            EXPECT_TRUE(indicator->isIndeterminateAnimationRunning());
        }
        EXPECT_EQ(made.handler->stateText(), c.state);
        cancelDownload(id);
    }
}

TEST_F(CellDownloadHandlerTest, TheIndicatorSitsOnTheButtonOrShiftedWhenTheCellMakesRoom) {
    for (bool withConstraints : {false, true}) {
        SCOPED_TRACE(withConstraints ? "constraints" : "no constraints");
        auto& made = cell(withConstraints);
        made.handler->setAsset(record({Plain}));
        // Called directly, without a download, so that only the placing is tested.
        made.handler->showProgressIndicator();
        auto indicator = made.handler->progressIndicator();
        ASSERT_TRUE(indicator);
        EXPECT_EQ(indicator->superview(), made.content);
        // The frame as set, before the quarter turn of the indicator's transform.
        auto centre = indicator->center();
        // Centre and bounds are not changed by a transform, while the frame of a turned view is
        // its bounding box. The original rectangle is therefore rebuilt from these two.
        auto size = indicator->bounds().size;
        Rect placed{centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height};
        // Without constraints the indicator covers the button exactly. With them it keeps the 34
        // by 34 size but sits 5 points to the right and 6 up: 320 becomes 325 and 15 becomes 9.
        EXPECT_EQ(placed, withConstraints ? (Rect{325, 9, 34, 34}) : (Rect{320, 15, 34, 34}));
        if (withConstraints) {
            EXPECT_TRUE(made.constraints.front()->isActive());
        }
    }
}

// On Wi-Fi nothing is asked, even for a video; on a cellular link without a configured limit any
// asset larger than nothing and any video asks first, and cancelling leaves everything as it was.
TEST_F(CellDownloadHandlerTest, TheCellularWarningComesBeforeADownloadOnlyWhereItIsDue) {
    struct Case {
        const char* name;
        Reachability::Status link;
        Fixture fixture;
        bool asks;
    };
    // The cellular rows mark the edges: one KiB is enough to ask, a video asks even with size 0,
    // and only size 0 without a video goes ahead.
    const Case cases[] = {
        {"wifi plain", Reachability::Status::ReachableViaWiFi, {7201, 5000}, false},
        {"wifi video", Reachability::Status::ReachableViaWiFi, {7202, 5000, 88}, false},
        {"cellular plain", Reachability::Status::ReachableViaWWAN, {7203, 1}, true},
        {"cellular empty video", Reachability::Status::ReachableViaWWAN, {7204, 0, 88}, true},
        {"cellular empty", Reachability::Status::ReachableViaWWAN, {7205, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A download that does start has to stay registered long enough to be seen, so the package
        // is stalled whatever the row expects.
        stall(c.fixture.id);
        Reachability::sharedManager().setStatusForTesting(c.link);
        auto& made = cell();
        made.handler->setAsset(record(c.fixture));
        // Alerts add up over the rows, so only those presented after this count belong to the tap
        // below.
        auto before = alerts->presented().size();
        made.handler->downloadButtonClicked();
        if (!c.asks) {
            // At once (a video's look-up may fail soon after and bring the button back).
            EXPECT_TRUE(made.button->isHidden()) << "the download started";
            EXPECT_TRUE(made.handler->progressIndicator() && made.handler->progressIndicator()->superview());
            // For a video the register is left unchecked, since it depends on how far the look-up
            // has come.
            if (!c.fixture.videoID) {
                EXPECT_TRUE(Fetcher::sharedInstance().isLearnAssetDownloading(c.fixture.id));
            }
            settle();
            EXPECT_EQ(cellularWarnings(before), 0);
        } else {
            settle();
            // Must stop the test when it fails, because the tap below needs the warning's cancel
            // button.
            ASSERT_EQ(cellularWarnings(before), 1);
            EXPECT_FALSE(Fetcher::sharedInstance().isLearnAssetDownloading(c.fixture.id));
            ASSERT_TRUE(alerts->tap(zova::NUVLocalization::sharedLocalizer().localizedStringForKey("NUV.ALERT.CANCEL.TITLE")))
                << alerts->lastFailure();
            EXPECT_FALSE(Fetcher::sharedInstance().isLearnAssetDownloading(c.fixture.id));
            EXPECT_FALSE(made.button->isHidden());
            EXPECT_FALSE(made.handler->progressIndicator() && made.handler->progressIndicator()->superview());
            EXPECT_EQ(made.handler->stateText(), "not downloaded");
        }
        // An alert still up, such as one from a failed look-up, would lie over the next row's
        // cell.
        alerts->dismissAll();
        cancelDownload(c.fixture.id);
    }
}

// An asset of exactly the free space may come; one KiB more is refused with the alert.
TEST_F(CellDownloadHandlerTest, TheDiskSpaceCheckAllowsExactlyTheFreeSpace) {
    // The free space is passed in as an argument, so the limit can be tested to the KiB whatever
    // the device has.
    constexpr std::uint64_t free = 500000;
    struct Case {
        std::int64_t size;
        bool proceeds;
    };
    // 500000 against 500000 free proceeds and 500001 does not. A size of -1 is refused with the
    // same kind of alert.
    const Case cases[] = {{0, true}, {499999, true}, {500000, true}, {500001, false}, {-1, false}};
    std::int64_t id = 7300;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        auto& made = cell();
        auto asset = record({++id, c.size});
        auto before = alerts->presented().size();
        // The record is an argument too, so this cell never gets an asset and only the check
        // itself runs.
        EXPECT_EQ(made.handler->shouldProceedToDownload(*asset, free), c.proceeds);
        settle();
        ASSERT_EQ(alerts->presented().size(), before + (c.proceeds ? 0 : 1));
        if (!c.proceeds) {
            EXPECT_EQ(alerts->last()->actions().size(), 1u);
            alerts->dismissAll();
        }
    }
    // Through a tap, against the device's real free space.
    auto& made = cell();
    // The size is the real free space plus 1024 * 1024 KiB, that is one GiB. The margin keeps the
    // result the same if some space is freed while the test runs.
    auto huge = record({7399, static_cast<std::int64_t>(zova::NUVCommonContent::availableDiskspaceInKB() + 1024 * 1024)});
    made.handler->setAsset(huge);
    auto before = alerts->presented().size();
    made.handler->downloadButtonClicked();
    settle();
    EXPECT_EQ(alerts->presented().size(), before + 1);
    // The refusal comes before the fetcher is asked, so nothing was ever registered.
    EXPECT_FALSE(Fetcher::sharedInstance().isLearnAssetDownloading(7399));
    EXPECT_FALSE(made.button->isHidden());
}

TEST_F(CellDownloadHandlerTest, WithoutANetworkTheDownloadIsRefusedWithTheAlert) {
    Reachability::sharedManager().setStatusForTesting(Reachability::Status::NotReachable);
    auto& made = cell();
    made.handler->setAsset(record({Plain}));
    made.handler->downloadButtonClicked();
    settle();
    // Stops here if no alert came, as the next line reads its message.
    ASSERT_TRUE(alerts->last());
    EXPECT_EQ(alerts->last()->message(), zova::NUVLocalization::sharedLocalizer().localizedStringForKey(
                                              Handler::NetworkUnavailableMessageKey));
    EXPECT_FALSE(Fetcher::sharedInstance().isLearnAssetDownloading(Plain));
}

// The start's indicator carries the completion; the fetcher's begin replaces it by a fresh one
// without. Then half without animation, the full fill animated, and the completion broadcast
// clears the cell. Other assets' broadcasts and progress of nothing change nothing.
TEST_F(CellDownloadHandlerTest, ProgressFillsTheArcAndTheCompletionClearsTheCell) {
    // With the package held back the fetcher sends no progress or completion of its own in this
    // time, so the broadcasts posted below are the ones that move the cell.
    stall(Plain);
    auto& made = cell(true);
    auto asset = record({Plain});
    made.handler->setAsset(asset);
    made.handler->downloadCurrentAsset();
    // Keeping this pointer keeps the first indicator alive, so the later comparison with the new
    // one cannot be misled by a reused address.
    auto started = made.handler->progressIndicator();
    ASSERT_TRUE(started && started->isIndeterminateAnimationRunning());
    EXPECT_TRUE(started->completionBlock());
    settle();
    auto indicator = made.handler->progressIndicator();
    ASSERT_TRUE(indicator && indicator != started) << "the begin broadcast shows a fresh indicator";
    EXPECT_FALSE(started->superview());
    EXPECT_FALSE(indicator->completionBlock());
    EXPECT_TRUE(indicator->isIndeterminateAnimationRunning());
    EXPECT_TRUE(made.constraints.front()->isActive());

    // Three broadcasts that must have no effect: progress and completion of another asset, and a
    // progress of 0 for this one. A spinning indicator with progress 0 shows that none of them got
    // through.
    post(Fetcher::DataReceivedNotification, Other, 0.5);
    post(Fetcher::DataReceivedNotification, Plain, 0.0);
    post(Fetcher::CompletedNotification, Other);
    settle();
    EXPECT_TRUE(indicator->isIndeterminateAnimationRunning());
    EXPECT_EQ(indicator->progress(), 0);
    EXPECT_EQ(made.handler->progressIndicator(), indicator);

    post(Fetcher::DataReceivedNotification, Plain, 0.5);
    settle();
    // The first real progress ends the spinning and brings up the stop button.
    EXPECT_FALSE(indicator->isIndeterminateAnimationRunning());
    EXPECT_FALSE(indicator->isStopButtonHidden());
    EXPECT_EQ(indicator->progress(), 0.5);
    EXPECT_FALSE(indicator->innerCircle()->animations().animationForKey(zova::NUVRadialProgressIndicator::ProgressAnimationKey));

    post(Fetcher::DataReceivedNotification, Plain, 1.0);
    // Only a short wait, because the animation has to be caught while it is still attached to the
    // layer.
    settle(0.05);
    EXPECT_TRUE(indicator->innerCircle()->animations().animationForKey(zova::NUVRadialProgressIndicator::ProgressAnimationKey));
    // Long enough for the fill to end. The indicator must still be there, since removing it is now
    // left to the completion broadcast.
    settle(1.0);
    EXPECT_TRUE(shown(indicator)) << "the fresh indicator has no completion of its own";

    // The record has to say so before the broadcast, because the cell takes "downloaded" from it.
    // The stalled transfer is still registered, so this is also the case where the record wins
    // over the register.
    asset->setIsDownloaded(true);
    post(Fetcher::CompletedNotification, Plain);
    settle();
    EXPECT_FALSE(indicator->superview());
    EXPECT_TRUE(made.button->isHidden());
    EXPECT_TRUE(made.flag->isHidden());
    EXPECT_FALSE(made.constraints.front()->isActive());
    EXPECT_EQ(made.handler->stateText(), "downloaded");
}

TEST_F(CellDownloadHandlerTest, ATapOnTheIndicatorCancelsOnlyWhileDownloading) {
    std::vector<std::int64_t> cancelled;
    auto watch = platform::NotificationCenter::defaultCenter().observe(
        Fetcher::ManagerCancelledNotification, nullptr, nullptr, [&](const platform::Notification& notification) {
            // A broadcast without an asset ID is noted as -1, which the comparison with Plain
            // below would catch.
            cancelled.push_back(notification.userInfo["assetID"].integerValue().value_or(-1));
        });
    stall(Plain);
    auto& made = cell();
    made.handler->setAsset(record({Plain}));
    // An indicator left over while nothing downloads (the download ended meanwhile).
    made.handler->showProgressIndicator();
    auto stale = made.handler->progressIndicator();
    // The tap lands on the indicator, but with nothing in the fetcher's register it must not send
    // a cancellation.
    ASSERT_TRUE(driver->tap(stale)) << driver->lastFailure();
    settle();
    EXPECT_TRUE(cancelled.empty());

    made.handler->downloadCurrentAsset();
    settle();
    auto indicator = made.handler->progressIndicator();
    // The begin broadcast has put a new indicator in place of the left-over one, so the tap has to
    // go to the new one.
    ASSERT_TRUE(indicator && indicator != stale);
    ASSERT_TRUE(driver->tap(indicator)) << driver->lastFailure();
    // The fetcher says so again itself once the transfer has stopped.
    ASSERT_FALSE(cancelled.empty());
    // More than one broadcast may have arrived, so the test checks whose they are and not how
    // many.
    for (auto id : cancelled) EXPECT_EQ(id, Plain);
    settle();
    ASSERT_TRUE(waitMain([&] { return !Fetcher::sharedInstance().isLearnAssetDownloading(Plain); }));
    settle();
    EXPECT_FALSE(made.button->isHidden()) << "the fetcher's cancellation brings the button back";
}

// Broadcasts posted on other threads reach the cell on main; a cell released while they are on
// their way is not touched.
TEST_F(CellDownloadHandlerTest, BroadcastsFromOtherThreadsNeverTouchAReleasedCell) {
    stall(Plain);
    auto& made = cell();
    made.handler->setAsset(record({Plain}));
    made.handler->downloadCurrentAsset();
    settle();
    auto indicator = made.handler->progressIndicator();
    // After the join the broadcast has been posted, but the cell sees it only when the settle
    // below lets main run.
    std::thread([] { post(Fetcher::DataReceivedNotification, Plain, 0.4); }).join();
    settle();
    // Progress is kept as a float, and 0.4 as a double is a different number. The earlier check
    // against 0.5 needs no suffix because both types hold 0.5 exactly.
    EXPECT_EQ(indicator->progress(), 0.4f);

    std::weak_ptr<Handler> gone = made.handler;
    // Sends 0.01 up to 0.50 and then a cancellation while main releases the handler. Had the cell
    // still followed, its progress would have left 0.4.
    std::thread poster([] {
        for (int i = 1; i <= 50; ++i) post(Fetcher::DataReceivedNotification, Plain, i / 100.0);
        post(Fetcher::CancelledNotification, Plain);
    });
    // Main does not run its loop between here and the settle, so deliveries waiting there find the
    // handler already gone.
    made.handler.reset();
    poster.join();
    settle();
    // Shows that neither an observer nor a waiting delivery keeps the handler alive.
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(indicator->progress(), 0.4f) << "the released cell's indicator is left alone";
}

// The real fetcher and the learn store: begin replaces the indicator by a spinning one, the first
// progress shows the stop square, completion leaves the downloaded state with the record saying so
// and the package folder unpacked; a refused package brings the button back.
TEST_F(CellDownloadHandlerTest, ARealDownloadRunsThroughEveryStateOfTheCell) {
    routes.package(Plain);
    // The content host's shared content, fetched after every package.
    backend().setReply("GET", "/public/shared.zip",
                       zova::backend::BackendReply::text(zovatest::LearnRoutes::packageBytes(), "application/zip"));
    auto& made = cell(true);
    made.handler->setAsset(record({Plain}));
    std::vector<std::string> seen;
    std::shared_ptr<zova::NUVRadialProgressIndicator> first;
    // Watches on the main queue, where the cell's views change, and notes a broadcast only when
    // the indicator shows its stop button and no longer spins.
    auto progressWatch = platform::NotificationCenter::defaultCenter().observe(
        Fetcher::DataReceivedNotification, nullptr, platform::DispatchQueue::main(), [&](const platform::Notification&) {
            auto indicator = made.handler->progressIndicator();
            if (indicator && !indicator->isStopButtonHidden() && !indicator->isIndeterminateAnimationRunning())
                seen.push_back("filling");
        });
    std::vector<std::string> names;
    std::vector<platform::NotificationCenter::Observation> nameWatch;
    // The names are collected only for the message of the long wait below, to show how far a stuck
    // download came.
    for (const char* name : {Fetcher::BeginNotification, Fetcher::CompletedNotification, Fetcher::FailedNotification,
                             Fetcher::CancelledNotification})
        nameWatch.push_back(platform::NotificationCenter::defaultCenter().observe(
            name, nullptr, nullptr, [&names](const platform::Notification& n) { names.push_back(n.name); }));
    // Goes through the tap and so through the checks before a download; Wi-Fi and 100 KiB let it
    // pass without a question.
    made.handler->downloadButtonClicked();
    first = made.handler->progressIndicator();
    ASSERT_TRUE(first && first->isIndeterminateAnimationRunning());
    ASSERT_TRUE(waitMain([&] { return made.handler->progressIndicator() != first; }, 10)) << "begin brings a fresh indicator";
    EXPECT_FALSE(first->superview());
    // The limit is generous because the package, the shared content and the unpacking all have to
    // finish first.
    ASSERT_TRUE(waitMain([&] { return made.handler->stateText() == "downloaded"; }, 30))
        << made.handler->stateText() << " record " << learnerRecord(Plain)->isDownloaded().value_or(false) << " requests "
        << requestsTo("/NUVService/assets/download/" + std::to_string(Plain)).size() << " " << testing::PrintToString(names)
        << (alerts->last() ? alerts->last()->message().value_or("") : "");
    settle(0.3);
    EXPECT_FALSE(seen.empty());
    EXPECT_TRUE(made.button->isHidden());
    EXPECT_TRUE(made.flag->isHidden());
    auto indicator = made.handler->progressIndicator();
    // The handler may still hold its indicator; what counts is that it is no longer in the view
    // tree.
    EXPECT_FALSE(indicator && indicator->superview());
    EXPECT_FALSE(made.constraints.front()->isActive());
    EXPECT_EQ(learnerRecord(Plain)->isDownloaded(), true);
    // The path is optional, so it is checked before the two file look-ups use it.
    auto folder = zova::NUVPersistentService::learnAssetPackageFolderPath(Plain);
    ASSERT_TRUE(folder);
    EXPECT_TRUE(platform::FileManager::defaultManager().fileExists(*folder + "/index.html"));
    EXPECT_TRUE(platform::FileManager::defaultManager().fileExists(*folder + "/manifest.json"));

    // Unlike the stalled package this refusal comes at once, so the fetcher ends the download by
    // itself.
    routes.package(Other, zova::backend::BackendReply::text("refused", "text/plain", 500));
    auto& failing = cell();
    failing.handler->setAsset(record({Other}));
    failing.handler->downloadButtonClicked();
    // The tap hides the button straight away, before the refusal can have reached main.
    EXPECT_TRUE(failing.button->isHidden());
    ASSERT_TRUE(waitMain([&] { return !Fetcher::sharedInstance().isLearnAssetDownloading(Other); }, 15));
    // Leaving the register and telling the cell are separate steps, so the cell gets time for the
    // broadcast.
    settle(0.3);
    alerts->dismissAll();
    EXPECT_FALSE(failing.button->isHidden());
    EXPECT_FALSE(failing.handler->progressIndicator() && failing.handler->progressIndicator()->superview());
    EXPECT_EQ(failing.handler->stateText(), "not downloaded");
}

}  // namespace
}  // namespace celldownloadtest
