#pragma once
// The pager's actions over the pager fixture's store, with the local back end answering the
// package, shared-content and stream routes: the app's hosts on the loopback server, the learn
// store's download steps installed, the network on Wi-Fi, and a record of the alerts and sheets
// the pager presents. A package can be written to an asset's folder as a download would leave it.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/net/NetworkReachabilityManager.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controls/ProgressView.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Zova/api/NUVNetworkService.hpp"
#include "Zova/foundation/NUVConfiguration.hpp"
#include "Zova/foundation/ViewControllerHelpers.hpp"
#include "Zova/kit/NUVAlertAdditions.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailToolbarManager.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "Zova/tasks/NUVLearnNetworkContentFetcher.hpp"
#include "Zova/tasks/NUVSharedContentPersistentService.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/Zova/learn/ui/pager/PagerTestSupport.hpp"
#include "tests/support/SourceTree.hpp"
#include "tests/support/backend/ContentHostRoutes.hpp"
#include "tests/support/backend/LearnRoutes.hpp"

namespace actionstest {

using Fetcher = zova::NUVLearnNetworkContentFetcher;
using Keys = zova::NUVLearnAssetDetailViewController::ActionKeys;
using Pager = zova::NUVLearnAssetDetailViewController;
using Reachability = platform::NetworkReachabilityManager;
using TitleType = zova::NUVDownloadButtonTitleType;
using pagertest::PagerAsset;
using zova::NUVLearnAssetMetaData;
using zova::NUVLearnAssetUserData;

inline std::string text(const char* key) { return zova::NUVLocalization::sharedLocalizer().localizedStringForKey(key); }

// The shared content as the content host serves it, and the ETag the device holds of it.
constexpr const char* SharedETag = "\"shared-1\"";

class ActionsTest : public pagertest::PagerTest {
protected:
    void SetUp() override {
        auto& world = apitest::world();
        PagerTest::SetUp();
        backend_ = &world.backend;
        backend_->clearRequests();
        // The API's and the content host's addresses on the local back end.
        platform::Bundle::setMainPath(zovatest::sourcePath("tests/Zova/api/data/bundle"));
        zova::NUVConfiguration::sharedConfiguration().clear();
        Reachability::sharedManager().setStatusForTesting(Reachability::Status::ReachableViaWiFi);
        zova::installLearnStoreHooks();
        routes_ = std::make_unique<zovatest::LearnRoutes>(*backend_);
        host_ = std::make_unique<zovatest::ContentHostRoutes>(*backend_);
        host_->serve(zovatest::ContentHostRoutes::SharedPath,
                     zovatest::ContentHostRoutes::zip({{"shared/app.css", "body { margin: 0 }"}}), SharedETag);
        zova::NUVSharedContentPersistentService::saveETag(std::string(SharedETag));
        zova::NUVAppSession::sharedSession().setCurrentDownloadCount(0);
        // Cleared with the application's capture hooks at the end of the case.
        platform::ViewController::presentCapture().observe(
            "", [presented = presented_](platform::Object&, platform::ViewController& shown, bool) {
                if (auto alert = std::dynamic_pointer_cast<platform::AlertDialog>(shown.shared_from_this()))
                    presented->push_back(alert);
            });
    }
    void TearDown() override {
        auto& fetcher = Fetcher::sharedInstance();
        for (std::int64_t id : started_) {
            if (!fetcher.isLearnAssetDownloading(id)) continue;
            platform::NotificationCenter::defaultCenter().post(Fetcher::ManagerCancelledNotification, nullptr,
                                                               platform::Dictionary{{"assetID", id}});
            (void)runUntil([&fetcher, id] { return !fetcher.isLearnAssetDownloading(id); }, 5);
        }
        zova::NUVNetworkService::cancelAllRunningServices();
        (void)runUntil([] { return zova::NUVNetworkService::runningServicesCount() == 0; }, 5);
        Fetcher::postDownloadHook().reset();
        Fetcher::recordDownloadHook().reset();
        Fetcher::packageHeldHook().reset();
        zova::NUVSharedContentPersistentService::deleteETag();
        zova::NUVAppSession::sharedSession().setCurrentDownloadCount(0);
        Reachability::sharedManager().setStatusForTesting(std::nullopt);
        host_.reset();
        routes_.reset();
        PagerTest::TearDown();
    }

    // Runs the main loop, moving the manual clock along, until the condition holds.
    bool runUntil(const std::function<bool()>& condition, double seconds = 20) {
        return platform::RunLoop::main().runUntil(
            [&] {
                if (condition()) return true;
                if (driver_) driver_->advance(0.05);
                return condition();
            },
            seconds);
    }
    // Lets the main queue run and the transitions on screen end.
    void settle() {
        if (!driver_) return;
        driver_->runUntilIdle();
        driver_->advance(0.5);
        driver_->runUntilIdle();
    }

    // An asset's package where a download leaves it: an index page naming its interactivity and
    // the chapter it opens.
    static void writePackage(std::int64_t id) {
        auto folder = zova::NUVPersistentService::learnAssetPackageFolderPath(id);
        ASSERT_TRUE(folder);
        ASSERT_TRUE(platform::FileManager::defaultManager().createDirectory(*folder, true));
        const std::string index =
            "<html><head><meta name=\"zova:interactivity\" content=\"chapter1.html\"></head><body></body></html>";
        const std::string chapter = "<html><body><p>Chapter one</p></body></html>";
        ASSERT_TRUE(platform::writeFileAtomically(*folder + "/index.html", platform::Data(index.begin(), index.end())));
        ASSERT_TRUE(platform::writeFileAtomically(*folder + "/chapter1.html", platform::Data(chapter.begin(), chapter.end())));
    }

    // A pager pushed on the assets, opened on the one given.
    std::shared_ptr<Pager> pagerOn(const std::vector<std::int64_t>& ids, std::int64_t current) {
        return showPager([&](Pager& pager) {
            pager.setAssetIDs(ids);
            pager.setUseDisplayOrder(true);
            pager.setCurrentAssetID(static_cast<std::uint64_t>(current));
        });
    }

    zova::NUVLearnAssetDetailToolbarManager& manager() { return *pager_->toolbarManager(); }
    TitleType titleType() { return manager().downloadButtonTitleType(); }
    std::shared_ptr<platform::ProgressView> progressBar() { return manager().downloadProgressBar(); }
    // The main button tapped as the learner taps it.
    void tapMainButton() {
        ASSERT_TRUE(pager_->downloadButton());
        const auto title = pager_->downloadButton()->title();
        EXPECT_TRUE(driver_->tapBarItem(title)) << driver_->lastFailure();
        settle();
    }
    // A bar item tapped on its bar by its title or label, as the learner taps it.
    void tapItem(const std::shared_ptr<platform::BarButtonItem>& item) {
        ASSERT_TRUE(item);
        std::string label = item->title();
        if (label.empty()) label = item->accessibilityLabel().value_or("");
        if (label.empty() && item->image()) label = item->image()->name();
        // An item with nothing to find it by is sent its action as a tap sends it.
        if (label.empty()) EXPECT_TRUE(item->send()) << "enabled " << item->isEnabled() << " action " << item->action().name << " body " << bool(item->action().body);
        else EXPECT_TRUE(driver_->tapBarItem(label)) << driver_->lastFailure();
        settle();
    }
    // The sheet or alert on top, tapped at its action.
    void choose(const char* key) {
        EXPECT_TRUE(driver_->tapAlertAction(text(key))) << driver_->lastFailure();
        settle();
    }
    std::shared_ptr<platform::AlertDialog> lastAlert() const { return presented_->empty() ? nullptr : presented_->back(); }
    std::size_t alertCount() const { return presented_->size(); }
    // The download start the case made: cancelled at the end if it still runs.
    void started(std::int64_t id) { started_.push_back(id); }

    static void post(const char* name, platform::Dictionary info) {
        platform::NotificationCenter::defaultCenter().post(name, nullptr, std::move(info));
    }

    std::size_t requestsTo(const std::string& method, const std::string& path) const {
        std::size_t count = 0;
        for (const auto& request : backend_->requests())
            if (request.method == method && request.path == path) ++count;
        return count;
    }

    zova::backend::LocalBackend* backend_ = nullptr;
    std::unique_ptr<zovatest::LearnRoutes> routes_;
    std::unique_ptr<zovatest::ContentHostRoutes> host_;
    std::shared_ptr<std::vector<std::shared_ptr<platform::AlertDialog>>> presented_ =
        std::make_shared<std::vector<std::shared_ptr<platform::AlertDialog>>>();
    std::vector<std::int64_t> started_;
};

}  // namespace actionstest
