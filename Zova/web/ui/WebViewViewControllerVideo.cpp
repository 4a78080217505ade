// Video and audio assets in the viewer: no page, the hosted-video player over the empty viewer,
// and the viewer closing once the player goes away.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/TextTemplate.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/TransitionCoordinator.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/kit/AppViewControllerHelpers.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnNetworkService.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/media/ui/NUVBrightCovePlayer.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/tasks/NUVCommonAlerts.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"
#include "Zova/web/ui/NUVBridgedWebView.hpp"
#include "Zova/web/ui/WebViewViewController.hpp"

namespace zova {

namespace {

// Something a player can open: a file, or an address with a scheme and a host.
bool videoViewerPlayableURL(const platform::URL& url) {
    if (url.isFileURL()) return true;
    auto host = url.host();
    return url.scheme().has_value() && host && !host->empty();
}

std::string videoViewerAssetText(const std::optional<std::int64_t>& assetID) {
    return std::to_string(assetID.value_or(-1));
}

}  // namespace

void WebViewViewController::playVideo() {
    auto asset = asset_;
    auto metaData = asset ? asset->metaData() : nullptr;
    // The player plays, records and reports by the asset and video ids (0 for a stream video): it
    // shows nothing for an asset without them, so the learner hears it is unavailable instead.
    if (!metaData || !asset->assetID() || !metaData->videoID()) return reportVideoUnavailable(asset);
    const std::int64_t videoID = *metaData->videoID();
    std::weak_ptr<WebViewViewController> weak = weakViewer();

    if (videoID >= 1) {
        // The catalogue answers on its own queue: nothing of the viewer is touched before the hop.
        NUVBrightCovePlayer::fetchVideo(
            std::to_string(videoID),
            [weak](const NUVHostedVideoLookups::Video& video, const std::optional<platform::Dictionary>&,
                   const std::optional<platform::Error>&) {
                const bool found = video != nullptr;
                platform::DispatchQueue::main()->async([weak, found] {
                    auto viewer = weak.lock();
                    if (!viewer) return;
                    if (!found) return viewer->reportVideoUnavailable(viewer->asset_);
                    if (viewer->webView_) {
                        platform::LayoutConstraint::deactivate(viewer->webViewPins_);
                        viewer->webView_->removeFromSuperview();
                    }
                    viewer->presentVideoPlayer(viewer->asset_, std::nullopt);
                });
            });
        return;
    }

    // A stream video: the web view stays in place and never loads anything.
    NUVLearnNetworkService::fetchStreamURLForAsset(
        *asset->assetID(),
        [weak](const platform::URL& url, const std::vector<platform::HTTPCookie>&) {
            platform::DispatchQueue::main()->async([weak, url] {
                auto viewer = weak.lock();
                if (!viewer) return;
                // A reply naming nothing playable would leave a player with nothing to play.
                if (!videoViewerPlayableURL(url)) return viewer->reportVideoUnavailable(viewer->asset_);
                viewer->presentVideoPlayer(viewer->asset_, url);
            });
        },
        [weak](const platform::Error&) {
            platform::DispatchQueue::main()->async([weak] {
                if (auto viewer = weak.lock()) viewer->reportVideoUnavailable(viewer->asset_);
            });
        });
}

std::shared_ptr<NUVBrightCovePlayer> WebViewViewController::makeVideoPlayer(const std::shared_ptr<NUVLearnAssetUserData>& asset,
                                                                           const std::optional<platform::URL>& url) {
    auto player = std::make_shared<NUVBrightCovePlayer>();
    if (!asset) return player;
    auto metaData = asset->metaData();
    player->setAssetID(asset->assetID().value_or(0));
    player->setPrincipalAssetID(metaData ? metaData->principalAssetID().value_or(0) : 0);
    player->setLearnAsset(asset);
    player->setIsCommunciationAsset(false);
    player->setPresentingDelegate(sharedViewer());
    const std::int64_t videoID = metaData ? metaData->videoID().value_or(0) : 0;
    if (url && videoID == 0) {
        if (NUVAppSession::sharedSession().isStagingOn())
            player->setURL(platform::URL::parse(url->absoluteString() + StagingPreviewSuffix));
        else
            player->setURL(*url);
    }
    return player;
}

void WebViewViewController::presentVideoPlayer(const std::shared_ptr<NUVLearnAssetUserData>& asset,
                                               const std::optional<platform::URL>& url) {
    if (!asset) return;
    auto player = makeVideoPlayer(asset, url);
    videoPlayer_ = player;
    std::weak_ptr<WebViewViewController> weak = weakViewer();
    std::weak_ptr<NUVLearnAssetUserData> weakAsset = asset;
    // Still being shown (a fast reply): the player comes once the viewer's own transition ended.
    afterCurrentTransition([weak, weakAsset, player] {
        auto viewer = weak.lock();
        if (!viewer || viewer->videoPlayer_ != player) return;
        viewer->present(player, true, [weak, weakAsset] {
            auto shown = weak.lock();
            auto played = weakAsset.lock();
            if (shown && played) shown->recordVideoStarted(played);
        });
    });
}

void WebViewViewController::recordVideoStarted(const std::shared_ptr<NUVLearnAssetUserData>& asset) {
    removeActivityIndicator();
    if (!asset) return;
    const auto assetID = asset->assetID();
    const std::string assetText = videoViewerAssetText(assetID);
    NUVLearnPersistentService::updateAssetForRecentlyViewed(
        assetID.value_or(-1), NUVDateAdditions::currentTimeInMilliseconds(),
        [assetText](const std::shared_ptr<NUVLearnAssetUserData>&, const std::optional<platform::Error>& error) {
            if (error)
                platform::Log::error("web", platform::TextTemplate::fill(RecentlyViewedErrorFormat,
                                                                         {assetText, error->localizedDescription()}));
        });
    NUVLearnPersistentService::updateAssetStreamStatus(
        assetID.value_or(-1), true, nullptr, [assetText](const platform::Error& error) {
            platform::Log::error("web", platform::TextTemplate::fill(StreamedErrorFormat, {assetText, error.localizedDescription()}));
        });
    auto metaData = asset->metaData();
    auto principalAssetID = metaData ? metaData->principalAssetID() : std::nullopt;
    if (assetID && principalAssetID)
        NUVMetricsEvent::captureEvent(NUVMetricsEvent::ContentStreamStartedEvent,
                                      platform::Dictionary{{"assetID", *assetID}, {"principalAssetID", *principalAssetID}});
}

void WebViewViewController::reportVideoUnavailable(const std::shared_ptr<NUVLearnAssetUserData>& asset) {
    auto metaData = asset ? asset->metaData() : nullptr;
    std::optional<std::string> partNumber;
    if (metaData) partNumber = metaData->partNumber();
    platform::Dictionary attributes{{"AssetID", asset ? asset->assetID().value_or(0) : 0}};
    attributes.set("partNumber", partNumber ? platform::Value(*partNumber) : platform::Value(0));
    NUVMetricsEvent::captureEvent(NUVMetricsEvent::ContentUnavailableEventType, attributes);
    showContentUnavailable();
}

void WebViewViewController::brightCovePlayerWillDisappear(NUVBrightCovePlayer& player, bool) {
    // Heard inside the player's own transition, which has no coordinator yet and refuses a second
    // dismissal: the viewer closes on a later turn, once that transition is over.
    std::weak_ptr<WebViewViewController> weak = weakViewer();
    std::weak_ptr<platform::ViewController> weakPlayer =
        std::static_pointer_cast<platform::ViewController>(player.shared_from_this());
    platform::DispatchQueue::main()->async([weak, weakPlayer] {
        auto viewer = weak.lock();
        if (!viewer) return;
        auto shown = weakPlayer.lock();
        auto coordinator = shown ? shown->transitionCoordinator() : nullptr;
        if (!coordinator) return viewer->closeBehindVideoPlayer();
        coordinator->animateAlongsideTransition(nullptr, [weak](const platform::TransitionCoordinator& ended) {
            // A dismissal the learner took back leaves the player up.
            if (ended.isCancelled()) return;
            // Out of the transition's own end first.
            platform::DispatchQueue::main()->async([weak] {
                if (auto closing = weak.lock()) closing->closeBehindVideoPlayer();
            });
        });
    });
}

void WebViewViewController::afterCurrentTransition(std::function<void()> step) {
    auto coordinator = transitionCoordinator();
    if (!coordinator) return step();
    coordinator->animateAlongsideTransition(nullptr, [step = std::move(step)](const platform::TransitionCoordinator&) {
        platform::DispatchQueue::main()->async(step);
    });
}

void WebViewViewController::closeBehindVideoPlayer() {
    auto navigation = navigationController();
    // Already leaving (the viewer's own close took the player with it).
    if (isBeingDismissed() || (navigation && navigation->isBeingDismissed())) return;
    if (AppViewControllerHelpers::isPresentedModally(*this)) return dismiss(true);
    if (!navigation || navigation->topViewController().get() != this || navigation->viewControllers().size() < 2) return;
    navigation->popViewController(false);
}

}  // namespace zova
