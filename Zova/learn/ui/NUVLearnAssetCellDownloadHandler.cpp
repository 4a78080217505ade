/*
 * Keeps a cell's download button, flag and progress ring in step with one asset. setAsset picks
 * the asset, and updateAssetState derives the views from whether it is downloaded or downloading;
 * notifications from the content fetcher trigger the same derivation again. Progress messages take
 * a quicker path: their asset ID is compared on the posting thread, and only matches go to the
 * main queue. A tap on the button passes the cellular, network and disk space checks before a
 * download starts, and a tap on the ring asks for cancellation. Callbacks hold the handler weakly,
 * so none keeps it alive.
 */
#include "Zova/learn/ui/NUVLearnAssetCellDownloadHandler.hpp"

#include "Platform/net/NetworkReachabilityManager.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/drawing/BitmapContext.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/gestures/TapGesture.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Zova/api/NUVReachabilityController.hpp"
#include "Zova/foundation/NUVCommonContent.hpp"
#include "Zova/kit/NUVAlertAdditions.hpp"
#include "Zova/kit/NUVRadialProgressIndicator.hpp"
#include "Zova/learn/data/NUVLearnAssetDownloadAsset.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/ui/NUVBundledImages.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/tasks/NUVLearnNetworkContentFetcher.hpp"

namespace zova {

namespace {

std::string downloadHandlerText(const char* key) { return NUVLocalization::sharedLocalizer().localizedStringForKey(key); }

// Empty when the notification has no whole-number asset ID; callers then ignore the notification.
std::optional<std::int64_t> notifiedAssetID(const platform::Notification& notification) {
    return notification.userInfo["assetID"].wholeNumberValue();
}

}  // namespace

std::shared_ptr<platform::Image> NUVLearnAssetCellDownloadHandler::downloadButtonImage() {
    if (auto bundled = NUVBundledImages::named("downloadButton")) return bundled;
    static const std::shared_ptr<platform::Image> drawn = [] {
        platform::ImageRenderer renderer({34, 34}, 3);
        auto image = renderer.image([](platform::GraphicsContext& g) {
            g.setStrokeColor(platform::Color::black());
            g.setLineWidth(2);
            g.setLineCap(platform::LineCap::Round);
            g.setLineJoin(platform::LineJoin::Round);
            // A circle 24 wide with a margin of 5 on each side fills the 34 point canvas (5 + 24 +
            // 5), which puts its centre at 17, the x of the arrow's shaft.
            g.strokeEllipse({5, 5, 24, 24});
            platform::Path arrow;
            arrow.moveTo({17, 11});
            arrow.lineTo({17, 23});
            arrow.moveTo({12, 18.5});
            arrow.lineTo({17, 23.5});
            arrow.lineTo({22, 18.5});
            g.strokePath(arrow);
        });
        // As a template only the shape counts: the black strokes are replaced by the tint of the
        // view that shows the image.
        return image ? image->withRenderingMode(platform::ImageRenderingMode::AlwaysTemplate) : nullptr;
    }();
    return drawn;
}

// Observers are added after construction because weak_from_this gives an empty pointer until a
// shared_ptr owns the handler.
std::shared_ptr<NUVLearnAssetCellDownloadHandler> NUVLearnAssetCellDownloadHandler::make() {
    std::shared_ptr<NUVLearnAssetCellDownloadHandler> handler(new NUVLearnAssetCellDownloadHandler());
    handler->addObservers();
    return handler;
}

NUVLearnAssetCellDownloadHandler::~NUVLearnAssetCellDownloadHandler() = default;

void NUVLearnAssetCellDownloadHandler::addObservers() {
    auto& centre = platform::NotificationCenter::defaultCenter();
    std::weak_ptr<NUVLearnAssetCellDownloadHandler> weak = weak_from_this();
    // A shared copy of the ID cell, so the progress observer can read the number even after the
    // handler is gone. It is atomic because setAsset writes it while posting threads may read it.
    auto cell = idCell_;
    // Posted on any thread: there only the asset ID is compared, never the handler locked (its
    // last owner could go there and take its views with it).
    observations_.push_back(centre.observe(NUVLearnNetworkContentFetcher::DataReceivedNotification, nullptr, nullptr,
                                           [weak, cell](const platform::Notification& notification) {
                                               forwardProgress(weak, *cell, notification);
                                           }));
    // These change the state rather than the amount, so they are delivered on the main queue,
    // where the handler can be locked and its views touched.
    for (const char* name : {NUVLearnNetworkContentFetcher::FailedNotification, NUVLearnNetworkContentFetcher::CompletedNotification,
                             DeletionCompletedNotification, NUVLearnNetworkContentFetcher::CancelledNotification,
                             NUVLearnNetworkContentFetcher::BeginNotification})
        observations_.push_back(centre.observe(name, nullptr, platform::DispatchQueue::main(),
                                               [weak](const platform::Notification& notification) {
                                                   if (auto self = weak.lock()) self->updateDownloadStatus(notification);
                                               }));
}

// The first half runs on whatever thread posted and touches only the ID and the message; the
// handler is first locked inside the main queue block.
void NUVLearnAssetCellDownloadHandler::forwardProgress(const std::weak_ptr<NUVLearnAssetCellDownloadHandler>& weak,
                                                       const std::atomic<std::int64_t>& shownAssetID,
                                                       const platform::Notification& notification) {
    auto id = notifiedAssetID(notification);
    if (!id || *id != shownAssetID.load()) return;
    // A missing progress value becomes 0, which the block below discards, so the ring keeps
    // spinning until a real amount arrives.
    float progress = static_cast<float>(notification.userInfo["progress"].numberValue().value_or(0));
    platform::DispatchQueue::main()->async([weak, progress] {
        auto self = weak.lock();
        if (!self || progress <= 0 || !self->progressIndicator_) return;
        // The first positive amount ends the indeterminate spin and brings out the stop button;
        // later ones repeat both calls and move the ring on.
        self->progressIndicator_->stopIndeterminateAnimation();
        self->progressIndicator_->setStopButtonHidden(false);
        self->progressIndicator_->setProgress(progress, progress >= 1);
    });
}

// 0 stands for no asset, or for an asset without an ID.
std::int64_t NUVLearnAssetCellDownloadHandler::assetID() const { return idCell_->load(); }

// Accepts null: the ID becomes 0, the button and flag are unhidden and updateAssetState returns at
// once.
void NUVLearnAssetCellDownloadHandler::setAsset(std::shared_ptr<NUVLearnAssetUserData> asset) {
    asset_ = std::move(asset);
    *idCell_ = asset_ ? asset_->assetID().value_or(0) : 0;
    auto meta = asset_ ? asset_->metaData() : nullptr;
    // The early return matters, as updateAssetState would show the button again for content that
    // is not downloaded.
    if (meta && meta->assetContentType() == TrainingShellContentType) {
        setHidden(true);
        return;
    }
    // Must come before updateAssetState, which hides the button again for a downloaded asset; in
    // the opposite order that button would reappear.
    setHidden(false);
    updateAssetState();
}

// Covers the button and the flag only; a progress ring already on screen is not affected.
void NUVLearnAssetCellDownloadHandler::setHidden(bool hidden) {
    hidden_ = hidden;
    if (downloadButton_) downloadButton_->setHidden(hidden);
    if (flagView_) flagView_->setHidden(hidden);
}

// Does nothing when no button constraints were given or the content view has gone, so callers need
// not check for either.
void NUVLearnAssetCellDownloadHandler::setConstraintsInstalled(bool installed) {
    if (buttonConstraints_.empty()) return;
    auto content = contentView_.lock();
    if (!content) return;
    if (installed) platform::LayoutConstraint::activate(buttonConstraints_);
    else platform::LayoutConstraint::deactivate(buttonConstraints_);
}

// Downloaded takes precedence over downloading, so a finished asset shows no ring even if the
// fetcher still lists it. Safe to repeat, since the views are derived afresh each time.
void NUVLearnAssetCellDownloadHandler::updateAssetState() {
    if (!asset_) return;
    bool downloading = NUVLearnNetworkContentFetcher::sharedInstance().isLearnAssetDownloading(assetID());
    bool downloaded = asset_->isDownloaded().value_or(false);
    if (downloaded) {
        if (downloadButton_) downloadButton_->setHidden(true);
        if (flagView_) flagView_->setHidden(true);
        hideProgressIndicator();
        // With nothing left to show, the constraints are released so that they no longer claim
        // room in the cell.
        setConstraintsInstalled(false);
    } else if (downloading) {
        if (downloadButton_) downloadButton_->setHidden(true);
        showProgressIndicator();
        // They stay active while downloading: the button is hidden, but its frame is what places
        // the ring.
        setConstraintsInstalled(true);
    } else {
        if (downloadButton_) downloadButton_->setHidden(false);
        if (flagView_) flagView_->setHidden(false);
        hideProgressIndicator();
        setConstraintsInstalled(true);
    }
}

// Removes any earlier ring first, so there is at most one on screen, and the new one starts out
// indeterminate.
void NUVLearnAssetCellDownloadHandler::showProgressIndicator() {
    hideProgressIndicator();
    auto content = contentView_.lock();
    platform::Rect frame = downloadButton_ ? downloadButton_->frame() : platform::Rect{};
    // A button placed by constraints has its frame moved by a fixed offset; otherwise the ring
    // takes the button's frame as it is.
    if (!buttonConstraints_.empty()) frame.origin = {frame.origin.x + ConstrainedShiftX, frame.origin.y + ConstrainedShiftY};
    progressIndicator_ = std::make_shared<NUVRadialProgressIndicator>(frame, tintColor_);
    // The handler owns the ring, the ring its gesture and the gesture this closure; a strong
    // capture would close that circle and none of them would be freed.
    std::weak_ptr<NUVLearnAssetCellDownloadHandler> weak = weak_from_this();
    auto tap = platform::GestureRecognizer::make<platform::TapGesture>(
        nullptr, platform::Action("cancelDownload", [weak](platform::Object*, const platform::Event*) {
            if (auto self = weak.lock()) self->cancelDownload();
        }));
    progressIndicator_->addGestureRecognizer(tap);
    if (content) content->addSubview(progressIndicator_);
    progressIndicator_->beginIndeterminateAnimation();
}

// Removes the ring from the screen but keeps the pointer, so a non-null progressIndicator_ does
// not mean that a ring is showing. The superview check makes a second call harmless.
void NUVLearnAssetCellDownloadHandler::hideProgressIndicator() {
    if (!progressIndicator_ || !progressIndicator_->superview()) return;
    progressIndicator_->stopIndeterminateAnimation();
    progressIndicator_->hide();
    progressIndicator_->removeFromSuperview();
}

// On a cellular connection the size warning comes first, and the download starts only from the
// alert's action. The handler may be gone by then, hence the weak capture.
void NUVLearnAssetCellDownloadHandler::downloadButtonClicked() {
    if (!asset_) return;
    auto& reachability = platform::NetworkReachabilityManager::sharedManager();
    if (reachability.isReachable() && reachability.isReachableViaWWAN()) {
        std::weak_ptr<NUVLearnAssetCellDownloadHandler> weak = weak_from_this();
        NUVAlertAdditions::showSizeWarningAlertForAsset(*asset_, [weak](const platform::AlertDialogAction&) {
            if (auto self = weak.lock()) self->downloadCurrentAsset();
        });
        return;
    }
    downloadCurrentAsset();
}

// Also reached from the alert some time after the tap, so the asset and the conditions are checked
// again here.
void NUVLearnAssetCellDownloadHandler::downloadCurrentAsset() {
    if (!asset_ || !shouldProceedToDownload(*asset_)) return;
    NUVLearnNetworkContentFetcher::sharedInstance().initiateLearnAssetDownload(learnAssetDownloadAsset(*asset_), false);
    if (downloadButton_) downloadButton_->setHidden(true);
    // Has to come before setCompletionBlock, as it creates the ring that receives the block.
    showProgressIndicator();
    std::weak_ptr<NUVLearnAssetCellDownloadHandler> weak = weak_from_this();
    // Brings the views to the same end state as the downloaded branch of updateAssetState, apart
    // from the flag. Weak, because the ring that stores the block belongs to the handler.
    progressIndicator_->setCompletionBlock([weak] {
        auto self = weak.lock();
        if (!self) return;
        if (self->downloadButton_) self->downloadButton_->setHidden(true);
        self->hideProgressIndicator();
        self->setConstraintsInstalled(false);
    });
}

// Checks the network first and the disk second, so at most one alert appears, and free space is
// read only when there is a network.
bool NUVLearnAssetCellDownloadHandler::shouldProceedToDownload(const NUVLearnAssetUserData& asset) {
    if (!NUVReachabilityController::sharedController()->isNetworkAvailable()) {
        NUVAlertAdditions::showAlert(downloadHandlerText(NetworkUnavailableTitleKey), downloadHandlerText(NetworkUnavailableMessageKey),
                                     downloadHandlerText(NUVAlertAdditions::OKTitleKey));
        return false;
    }
    return shouldProceedToDownload(asset, NUVCommonContent::availableDiskspaceInKB());
}

// Takes the free space as an argument, so the comparison does not depend on the actual disk. A
// size of 2048 with 1024 available is refused, while an exact fit passes. Missing metadata or an
// unknown size counts as 0 and passes.
bool NUVLearnAssetCellDownloadHandler::shouldProceedToDownload(const NUVLearnAssetUserData& asset, std::uint64_t availableKiB) {
    auto meta = asset.metaData();
    auto size = static_cast<std::uint64_t>(meta ? meta->assetSize().value_or(0) : 0);
    if (size > availableKiB) {
        NUVAlertAdditions::showAlert(downloadHandlerText(NoDiskspaceTitleKey), downloadHandlerText(NoDiskspaceMessageKey),
                                     downloadHandlerText(NUVAlertAdditions::OKTitleKey));
        return false;
    }
    return true;
}

// Only posts the request. The ring stays until a later notification for this asset, such as the
// cancelled one, leads updateDownloadStatus to derive the views again.
void NUVLearnAssetCellDownloadHandler::cancelDownload() {
    auto id = assetID();
    if (!NUVLearnNetworkContentFetcher::sharedInstance().isLearnAssetDownloading(id)) return;
    platform::NotificationCenter::defaultCenter().post(NUVLearnNetworkContentFetcher::ManagerCancelledNotification, nullptr,
                                                       platform::Dictionary{{"assetID", id}});
}

// Same path as the observer's, so it too may be called on any thread while the handler is held.
void NUVLearnAssetCellDownloadHandler::downloadDataReceived(const platform::Notification& notification) {
    forwardProgress(weak_from_this(), *idCell_, notification);
}

// The notification's name is ignored: it only says that something changed for this ID, and the
// actual state is read again from the asset and the fetcher.
void NUVLearnAssetCellDownloadHandler::updateDownloadStatus(const platform::Notification& notification) {
    auto id = notifiedAssetID(notification);
    if (!id || *id != assetID()) return;
    updateAssetState();
}

// Tests in the same order as updateAssetState, with hidden ahead of everything else, so a hidden
// handler reports that even when its asset is downloaded.
std::string NUVLearnAssetCellDownloadHandler::stateText() const {
    if (hidden_) return "hidden";
    if (!asset_) return "no asset";
    if (asset_->isDownloaded().value_or(false)) return "downloaded";
    if (NUVLearnNetworkContentFetcher::sharedInstance().isLearnAssetDownloading(assetID())) return "downloading";
    return "not downloaded";
}

}  // namespace zova
