/*
 * Taps the pager's main button in its different situations and checks which way it goes: cancel,
 * open at once, offer a choice, or check the shared content first. The tests set up an asset and a
 * pager, tap, and then read the alerts, the fetcher's state, the session's download counter and
 * the requests that reached the test back end. The counter, the alerts and the stored ETag carry
 * over from one case to the next, so the loops reset them or compare against an earlier count.
 * Broadcast observers are registered before the tap, so that none is missed.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/presentations/PopoverPlacement.hpp"
#include "Platform/ui/presentations/PopoverPresentationController.hpp"
#include "tests/Zova/learn/ui/actions/ActionsTestSupport.hpp"

namespace pagermainbuttontest {
namespace {

using namespace actionstest;

class PagerMainButtonTest : public ActionsTest {
protected:
    // The package is written only for a downloaded asset, so the record's flag and the files on
    // disk agree.
    std::shared_ptr<NUVLearnAssetUserData> asset(std::int64_t id, const char* type, bool downloaded) {
        PagerAsset fixture;
        fixture.id = id;
        fixture.type = type;
        fixture.downloaded = downloaded;
        auto made = addAsset(fixture);
        if (downloaded) writePackage(id);
        return made;
    }
    // Compares the class name of whatever controller is on top; with no controller there the
    // answer is false.
    static bool interactivityOnTop() {
        auto top = zova::ViewControllerHelpers::topViewController();
        return top && top->className() == "NUVHTMLInteractivityViewController";
    }
    // The names of the broadcasts posted for the asset, in order, wherever they were posted.
    std::shared_ptr<std::vector<std::string>> watch(std::int64_t id, std::vector<const char*> names) {
        // The list is shared by the caller and the observers, so it stays valid for a callback as
        // long as the observer exists.
        auto seen = std::make_shared<std::vector<std::string>>();
        for (const char* name : names)
            watches_.push_back(platform::NotificationCenter::defaultCenter().observe(
                name, nullptr, platform::DispatchQueue::main(), [seen, id](const platform::Notification& n) {
                    // A broadcast for another asset, or one without an integer ID, is passed over.
                    if (n.userInfo["assetID"].integerValue() == id) seen->push_back(n.name);
                }));
        return seen;
    }
    void TearDown() override {
        // The observers go before the base class tears down, so later broadcasts no longer reach
        // them.
        watches_.clear();
        ActionsTest::TearDown();
    }
    // Keeps the observations alive until TearDown. In a loop those of earlier cases stay
    // registered too, but each filters by its own asset ID and writes to its own list.
    std::vector<platform::NotificationCenter::Observation> watches_;
};

// With the title Cancel download the button cancels, even with nothing running: the fetcher is
// asked to cancel that asset, and the title goes back to Download.
TEST_F(PagerMainButtonTest, CancelDownloadCancelsEvenWithNothingRunning) {
    asset(6401, "HTML", false);
    auto pager = pagerOn({6401}, 6401);
    ASSERT_TRUE(pager);
    auto asked = watch(6401, {Fetcher::ManagerCancelledNotification});
    // Only the title is set here and no download is started, so the tap has nothing but the title
    // to tell it to cancel.
    manager().setDownloadButtonTitleType(TitleType::CancelDownload);
    tapItem(pager->downloadButton());
    ASSERT_TRUE(runUntil([&] { return !asked->empty(); }, 5));
    EXPECT_EQ(titleType(), TitleType::Download);
    EXPECT_FALSE(Fetcher::sharedInstance().isLearnAssetDownloading(6401));
    // Cancelling does not clear the wish to open the asset: the flag is expected to be true after
    // this tap.
    EXPECT_TRUE(pager->openAfterDownload());
    ASSERT_TRUE(progressBar());
    EXPECT_FALSE(progressBar()->isHidden()) << "the bar shows at 0 on every tap";
    EXPECT_FLOAT_EQ(progressBar()->progress(), 0.0f);
}

// Courses and collections open at once, downloaded or not: no shared-content check, no sheet, no
// download.
TEST_F(PagerMainButtonTest, CoursesAndCollectionsOpenAtOnce) {
    struct Case {
        std::int64_t id;
        const char* type;
        bool downloaded;
    };
    const Case cases[] = {{6411, "COURSE", false}, {6412, "RECOMMENDATION", true}, {6413, "RECOMMENDATION", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.downloaded ? " downloaded" : ""));
        asset(c.id, c.type, c.downloaded);
        auto pager = pagerOn({c.id}, c.id);
        ASSERT_TRUE(pager);
        // Showing the pager may send requests of its own; dropping them leaves only what the tap
        // causes.
        backend_->clearRequests();
        // Alerts add up over the cases, so the check is that this number does not move.
        const auto alerts = alertCount();
        tapItem(pager->downloadButton());
        settle();
        EXPECT_EQ(requestsTo("HEAD", zovatest::ContentHostRoutes::SharedPath), 0u);
        EXPECT_EQ(alertCount(), alerts);
        EXPECT_FALSE(Fetcher::sharedInstance().isLearnAssetDownloading(c.id));
        EXPECT_EQ(zova::NUVAppSession::sharedSession().currentDownloadCount(), 0);
    }
}

// A video or audio not on the device offers Cancel, Stream and Download (a popover at the main
// button on a tablet); Download starts the download, counted once.
TEST_F(PagerMainButtonTest, AVideoNotDownloadedOffersStreamOrDownload) {
    struct Case {
        const char* name;
        bool tablet;
        const char* type;
    };
    const Case cases[] = {{"phone video", false, "VIDEO"}, {"phone audio", false, "AUDIO"}, {"tablet video", true, "VIDEO"}};
    // The ID is raised before use, so the cases run on 6421, 6422 and 6423.
    std::int64_t id = 6420;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Nothing in the loop switches back to a phone, so the tablet case has to stay last.
        if (c.tablet) useTablet();
        asset(++id, c.type, false);
        // Gives the back end a package for this ID, so the Download answer has something to fetch.
        routes_->package(id);
        auto pager = showPager(
            [&](Pager& p) {
                // The list holds a single ID, which is why the downloaded asset's index is
                // expected to be 0 further down. The IDs are positive, so the cast to unsigned
                // keeps their value.
                p.setAssetIDs(std::vector<std::int64_t>{id});
                p.setCurrentAssetID(static_cast<std::uint64_t>(id));
            },
            c.tablet ? Shown::TabletFullScreen : Shown::Pushed);
        ASSERT_TRUE(pager);
        tapItem(pager->downloadButton());
        auto sheet = lastAlert();
        ASSERT_TRUE(sheet);
        EXPECT_EQ(pager->alertController(), sheet);
        EXPECT_EQ(sheet->preferredStyle(), platform::AlertDialog::Style::ActionSheet);
        EXPECT_EQ(sheet->message(), text(Keys::VideoViewConfirmationMessageKey));
        std::vector<std::string> titles;
        for (const auto& action : sheet->actions()) titles.push_back(action->title());
        // Compares the titles as a whole list, so a missing, extra or reordered action fails.
        EXPECT_EQ(titles, (std::vector<std::string>{text(Keys::CancelTitleKey), text(Keys::StreamTitleKey),
                                                     text(Keys::DownloadTitleKey)}));
        EXPECT_EQ(sheet->actions()[0]->style(), platform::AlertDialogAction::Style::Cancel);
        if (c.tablet) {
            auto popover = sheet->popoverPresentationController();
            ASSERT_TRUE(popover);
            EXPECT_EQ(popover->barButtonItem(), pager->downloadButton());
            EXPECT_EQ(popover->permittedArrowDirections(), platform::PopoverArrow::Any);
        }
        choose(Keys::DownloadTitleKey);
        started(id);
        EXPECT_FALSE(pager->alertController());
        EXPECT_TRUE(Fetcher::sharedInstance().isLearnAssetDownloading(id));
        EXPECT_EQ(titleType(), TitleType::CancelDownload);
        // One tap and one answer must count once; the counter starts each case at 0.
        EXPECT_EQ(zova::NUVAppSession::sharedSession().currentDownloadCount(), 1);
        EXPECT_EQ(pager->downloadedAssetIndex(), 0);
        // Cancelled for the next case.
        tapItem(pager->downloadButton());
        // The title now reads Cancel download, so this second tap cancels. The fetcher may let go
        // of the asset a little later, hence the wait.
        ASSERT_TRUE(runUntil([id] { return !Fetcher::sharedInstance().isLearnAssetDownloading(id); }, 5));
        // The counter belongs to the shared session and would otherwise carry into the next case,
        // which expects exactly 1.
        zova::NUVAppSession::sharedSession().setCurrentDownloadCount(0);
    }
}

// A downloaded asset first asks the content host whether the shared content changed: unchanged,
// it opens at once; changed, the refresh runs as the asset's download (progress on the bar, the
// title Cancel download) and the asset opens when it ends. A failed check opens what is there.
TEST_F(PagerMainButtonTest, ADownloadedAssetChecksTheSharedContentBeforeItOpens) {
    struct Case {
        const char* name;
        std::optional<std::string> hostETag;
        bool headFails;
        bool refreshed;
    };
    // The failing check last: its HEAD route stays broken.
    const Case cases[] = {
        {"unchanged", std::string(SharedETag), false, false},
        {"changed", std::string("\"shared-2\""), false, true},
        {"check failed", std::string("\"shared-2\""), true, false},
    };
    std::int64_t id = 6430;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        asset(++id, "HTML", true);
        // Puts the device back on the first ETag in every case. The changed case leaves "shared-2"
        // stored, and without this the last case would find the host's ETag equal to its own.
        zova::NUVSharedContentPersistentService::saveETag(std::string(SharedETag));
        host_->setETag(zovatest::ContentHostRoutes::SharedPath, c.hostETag);
        // The host's ETag differs here as well, but the 500 reply makes the check fail, so no
        // refresh may follow.
        if (c.headFails)
            backend_->setReply("HEAD", zovatest::ContentHostRoutes::SharedPath,
                               zova::backend::BackendReply::text("", "text/plain", 500));
        auto pager = pagerOn({id}, id);
        ASSERT_TRUE(pager);
        auto seen = watch(id, {Fetcher::DataReceivedNotification, Fetcher::CompletedNotification});
        backend_->clearRequests();
        tapItem(pager->downloadButton());
        // Read straight after the tap, while the refresh is still running; once it ends the title
        // changes again.
        if (c.refreshed) {
            EXPECT_EQ(titleType(), TitleType::CancelDownload);
        }
        ASSERT_TRUE(runUntil(interactivityOnTop)) << "the asset opens";
        EXPECT_EQ(requestsTo("HEAD", zovatest::ContentHostRoutes::SharedPath), 1u);
        EXPECT_EQ(requestsTo("GET", zovatest::ContentHostRoutes::SharedPath), c.refreshed ? 1u : 0u);
        // Without a refresh the list has to lack a final completion, and an empty list gives false
        // before back() is reached. With one, completion must be the last broadcast seen.
        EXPECT_EQ(!seen->empty() && seen->back() == Fetcher::CompletedNotification, c.refreshed);
        if (c.refreshed) {
            EXPECT_EQ(seen->front(), Fetcher::DataReceivedNotification);
            // The refresh must also store the host's new ETag, so that the next check can find the
            // content unchanged.
            EXPECT_EQ(zova::NUVSharedContentPersistentService::etag(), std::optional<std::string>("\"shared-2\""));
        }
        EXPECT_TRUE(pager->downloadButton()->isEnabled());
        EXPECT_TRUE(pager->trashButton()->isEnabled());
        auto top = zova::ViewControllerHelpers::topViewController();
        // The player has to leave the top before the next case, or the wait for it would succeed
        // at once on the old one.
        top->dismiss(false);
        settle();
    }
}

}  // namespace
}  // namespace pagermainbuttontest
