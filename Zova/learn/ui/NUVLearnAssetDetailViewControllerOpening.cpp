// Opening the current page's asset in what suits its content type, streaming a video that is not
// on the device, and recording what the learner viewed or streamed.

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/foundation/URL.hpp"
#include "Platform/net/URLRequest.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Zova/api/NUVReachabilityController.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/foundation/NUVExternalURL.hpp"
#include "Zova/kit/DeepLinkRouting.hpp"
#include "Zova/kit/NUVAlertAdditions.hpp"
#include "Zova/kit/NUVNavigationController.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/learn/data/NUVCommonLearn.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnNetworkService.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailCollectionViewCell.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailViewController.hpp"
#include "Zova/learn/ui/NUVLearnGuidedLearningTavix.hpp"
#include "Zova/learn/ui/NUVLearnAssetInteractivityMarker.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/media/ui/NUVBrightCovePlayer.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "Zova/tasks/NUVCommonAlerts.hpp"
#include "Zova/tasks/NUVDependencyContentPersistentService.hpp"
#include "Zova/tasks/NUVSharedContentPersistentService.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"
#include "Zova/web/ui/NUVInteractivityRequestHandler.hpp"
#include "Zova/web/ui/NUVPDFPlayerViewController.hpp"

namespace zova {

namespace {

// Returns 0 both for a null asset and for one without an id, so callers can pass the result on
// without a test of their own.
std::int64_t openingAssetID(const std::shared_ptr<NUVLearnAssetUserData>& asset) {
    return asset ? asset->assetID().value_or(0) : 0;
}

// Here too 0 stands for every missing link: no asset, no metadata or no principal id.
std::int64_t openingPrincipalAssetID(const std::shared_ptr<NUVLearnAssetUserData>& asset) {
    auto meta = asset ? asset->metaData() : nullptr;
    return meta ? meta->principalAssetID().value_or(0) : 0;
}

std::string openingLocalized(const char* key) { return NUVLocalization::sharedLocalizer().localizedStringForKey(key); }

}  // namespace

// The hook is a local static, created on the first call and shared by all pagers. Whoever provides
// the course screen installs it; openCourse tests for that before calling.
platform::Hook<NUVLearnAssetDetailViewController::ShowCourseDetails>& NUVLearnAssetDetailViewController::showCourseDetailsHook() {
    static platform::Hook<ShowCourseDetails> hook;
    return hook;
}

// For closures that may run after the pager has closed. The pager must already be owned by a
// shared pointer, so this cannot be used during construction. The cast is needed because the
// inherited call returns a base type.
std::weak_ptr<NUVLearnAssetDetailViewController> NUVLearnAssetDetailViewController::weakPager() {
    return std::dynamic_pointer_cast<NUVLearnAssetDetailViewController>(shared_from_this());
}

// A missing asset, metadata or content type gives false, since an empty optional equals neither
// text.
bool NUVLearnAssetDetailViewController::isVideoOrAudio(const std::shared_ptr<NUVLearnAssetUserData>& asset) {
    auto meta = asset ? asset->metaData() : nullptr;
    auto type = meta ? meta->assetContentType().operator std::optional<std::string>() : std::nullopt;
    return type == "VIDEO" || type == "AUDIO";
}

// The path recorded in the metadata comes first, made absolute. Only when it is missing or empty
// is the folder derived from the asset's id.
std::optional<std::string> NUVLearnAssetDetailViewController::packageFolderPath(const std::shared_ptr<NUVLearnAssetUserData>& asset) {
    if (!asset) return std::nullopt;
    auto meta = asset->metaData();
    if (meta) {
        std::optional<std::string> relative = meta->assetPackagePath();
        if (relative && !relative->empty()) return NUVPersistentService::abslutePathForRelativePath(*relative);
    }
    return NUVPersistentService::learnAssetPackageFolderPath(openingAssetID(asset));
}

// Finds the asset's file by its name, which has to begin with the asset's id. An unreadable
// folder, or one without such a file, gives an empty result, and the callers then open nothing.
std::optional<std::string> NUVLearnAssetDetailViewController::assetURLAtPath(const std::string& folder,
                                                                             const std::shared_ptr<NUVLearnAssetUserData>& asset) {
    if (!asset || !asset->assetID()) return std::nullopt;
    auto names = platform::FileManager::defaultManager().contentsOfDirectory(folder);
    if (!names) return std::nullopt;
    // In name order, so the same file opens every time.
    std::sort(names->begin(), names->end());
    const std::string prefix = std::to_string(*asset->assetID());
    for (const auto& name : *names) {
        // Hidden files are passed over even if they would sort first.
        if (name.empty() || name.front() == '.') continue;
        // Only the beginning is compared. For id 12 both "12.mp4" and "123.mp4" match, and the
        // sort puts "12.mp4" first because the dot comes before the digits.
        if (name.compare(0, prefix.size(), prefix) == 0) return folder + "/" + name;
    }
    return std::nullopt;
}

// Only composes the path; whether the file exists is not checked here. The folder follows from the
// metadata's asset id, not from the recorded package path that packageFolderPath prefers.
std::optional<std::string> NUVLearnAssetDetailViewController::rootFilePath(const std::shared_ptr<NUVLearnAssetMetaData>& metaData) {
    if (!metaData) return std::nullopt;
    auto folder = NUVPersistentService::learnAssetPackageFolderPath(metaData->assetID().value_or(0));
    if (!folder) return std::nullopt;
    return *folder + "/" + IndexFileName;
}

std::optional<std::string> NUVLearnAssetDetailViewController::interactivityFileName(const std::optional<std::string>& indexPath) {
    if (!indexPath) return std::nullopt;
    return NUVLearnAssetInteractivityMarker::fileNameAtPath(*indexPath);
}

// Places the given name in the same folder that rootFilePath uses, so the marker's file name is
// resolved beside the index file it was read from.
std::optional<std::string> NUVLearnAssetDetailViewController::interactivityFilePath(
    const std::shared_ptr<NUVLearnAssetMetaData>& metaData, const std::string& fileName) {
    if (!metaData) return std::nullopt;
    auto folder = NUVPersistentService::learnAssetPackageFolderPath(metaData->assetID().value_or(0));
    if (!folder) return std::nullopt;
    return *folder + "/" + fileName;
}

// Picks the way to open the current asset by its content type. Without metadata, or with a type
// not listed here, nothing happens. Media and PDF need their file on the device and return without
// a message when it is not there; streaming goes through streamMediaForAsset instead.
void NUVLearnAssetDetailViewController::openPlayer() {
    auto asset = currentAsset();
    auto meta = asset ? asset->metaData() : nullptr;
    if (!meta) return;
    const std::optional<std::string> type = meta->assetContentType();
    if (type == "HTML") return openHTML(asset);
    if (type == "VIDEO" || type == "AUDIO") {
        auto folder = packageFolderPath(asset);
        auto file = folder ? assetURLAtPath(*folder, asset) : std::nullopt;
        if (!file) return;
        return presentPlayer(asset, platform::URL::fileURL(*file).absoluteString());
    }
    if (type == "PDF") {
        auto folder = packageFolderPath(asset);
        auto file = folder ? assetURLAtPath(*folder, asset) : std::nullopt;
        if (!file) return;
        auto stack = std::dynamic_pointer_cast<platform::NavigationController>(NUVStoryboardAdditions::instantiatePDFVC());
        // The storyboard delivers a navigation stack with the player on top. The player gets its
        // asset and file before the stack is presented, and it is the stack that is presented.
        auto player = stack ? std::dynamic_pointer_cast<NUVPDFPlayerViewController>(stack->topViewController()) : nullptr;
        if (!player) {
            platform::Log::info("learn", "no PDF player to open the asset in");
            return;
        }
        player->setLearnAsset(asset);
        player->setPdfURL(platform::URL::fileURL(*file));
        std::weak_ptr<NUVLearnAssetDetailViewController> weak = weakPager();
        // The asset counts as viewed only once the presentation has finished, and only if the
        // pager still exists then.
        return present(stack, true, [weak, asset] {
            if (auto pager = weak.lock()) pager->markAssetViewed(asset);
        });
    }
    if (type == "CERTIFICATION") {
        std::optional<std::string> address = meta->certificationURL();
        if (!address) return;
        NUVCommonLearn::captureContentViewedEvent(asset);
        // The address is opened from the completion, after the view has been recorded.
        // markAssetViewed calls it even when the recording failed, so a store error does not keep
        // the page from opening.
        return markAssetViewed(asset, [address = *address] { openExternalURL(address); });
    }
    if (type == "COURSE") return openCourse();
    if (type == "RECOMMENDATION") return openCollection(asset);
}

// Does not use its parameter: the asset is read from the pager inside the callback.
// shouldOpenInteractivityPlayer answers before it returns, so this is the same page the learner
// opened.
void NUVLearnAssetDetailViewController::openHTML(const std::shared_ptr<NUVLearnAssetUserData>&) {
    std::weak_ptr<NUVLearnAssetDetailViewController> weak = weakPager();
    shouldOpenInteractivityPlayer([weak](bool open, const std::optional<std::string>& file) {
        auto pager = weak.lock();
        if (!pager) return;
        auto asset = pager->currentAsset();
        if (!asset) return;
        const std::int64_t assetID = openingAssetID(asset);
        // The package's links to the shared and dependency content, whatever opens.
        (void)NUVSharedContentPersistentService::recreateSharedContentSymLinkForAsset(assetID, true);
        (void)NUVDependencyContentPersistentService::reCreateDependencyContentSymLinkForAsset(assetID, true);
        // This test comes after the links on purpose: they are recreated even when there is no
        // file to open. When there is one, they are in place before the request below is handled.
        if (!open || !file) return;
        auto path = interactivityFilePath(asset->metaData(), *file);
        if (!path) return;
        platform::URLRequest request;
        request.url = platform::URL::fileURL(*path);
        NUVInteractivityRequestHandler::handleInteractivityRequest(request, assetID, openingPrincipalAssetID(asset), nullptr,
                                                                   asset, nullptr, pager, false, true);
        pager->markAssetViewed(asset);
    });
}

// Reads the index file's marker and answers at once, in the same call. The file has a value
// exactly when open is true, so an empty name is reported as no file.
void NUVLearnAssetDetailViewController::shouldOpenInteractivityPlayer(
    const std::function<void(bool open, const std::optional<std::string>& file)>& completion) {
    auto asset = currentAsset();
    auto name = interactivityFileName(rootFilePath(asset ? asset->metaData() : nullptr));
    const bool open = name && !name->empty();
    if (completion) completion(open, open ? name : std::nullopt);
}

// There are two ways to a course. Normally the course and event shown in the current cell go to
// the installed detail screen. From a sublevel, or when the pager was told to go to the events,
// the events link is routed instead, and no cell is needed.
void NUVLearnAssetDetailViewController::openCourse() {
    if (!sublevelInfo_ && !goToEventsOnCourseSelection_) {
        auto cell = currentCell();
        auto event = cell ? cell->event() : nullptr;
        auto course = cell ? cell->course() : nullptr;
        // The detail screen needs both, so nothing opens until the cell has them.
        if (!event || !course) return;
        // Tested before the call, so that a hook nobody has filled ends in a log entry.
        if (!showCourseDetailsHook().isInstalled()) {
            platform::Log::info("learn", "no course detail screen to open the course in");
            return;
        }
        auto self = weakPager().lock();
        showCourseDetailsHook()(course, event, self);
        return;
    }
    if (!DeepLinkRouting::routeLinkHook().isInstalled()) {
        platform::Log::info("learn", "no deep-link router for the events link");
        return;
    }
    DeepLinkRouting::routeLinkHook()(EventsLink, std::nullopt, false);
}

// The asset's id doubles as the collection's id in the store. The collection has to be stored
// already: nothing is fetched from the back end here, and a missing one is only logged.
void NUVLearnAssetDetailViewController::openCollection(const std::shared_ptr<NUVLearnAssetUserData>& asset) {
    auto collection = NUVLearnPersistentService::fetchRecommendationForID(openingAssetID(asset));
    if (!collection) {
        platform::Log::info("learn", "no stored collection " + std::to_string(openingAssetID(asset)));
        return;
    }
    // The screen gets the collection, its linked assets and its sections without the empty ones.
    auto screen = NUVLearnGuidedLearningTavix::instantiateForCollection(collection);
    if (!screen) {
        platform::Log::info("learn", "no guided learning screen to open collection " + std::to_string(openingAssetID(asset)));
        return;
    }
    // The screen is presented inside a stack of its own, so it does not land on the pager's.
    auto stack = std::make_shared<NUVNavigationController>();
    stack->setViewControllers({screen}, false);
    present(stack, true);
}

// Plays from an address given as text, here the URL of a file on the device. Without one, the
// player gets no URL and has only the asset to go by. The viewing is recorded when the player has
// appeared.
void NUVLearnAssetDetailViewController::presentPlayer(const std::shared_ptr<NUVLearnAssetUserData>& asset,
                                                      const std::optional<std::string>& fileURL) {
    auto player = std::make_shared<NUVBrightCovePlayer>();
    player->setAssetID(openingAssetID(asset));
    player->setPrincipalAssetID(openingPrincipalAssetID(asset));
    player->setLearnAsset(asset);
    player->setIsCommunciationAsset(false);
    if (fileURL) player->setURL(platform::URL::parse(*fileURL));
    std::weak_ptr<NUVLearnAssetDetailViewController> weak = weakPager();
    present(player, true, [weak, asset] {
        if (auto pager = weak.lock()) pager->markAssetViewed(asset);
    });
}

// Checks the network first, then takes one of two routes. An asset with a video id is looked up at
// the video host; any other has its stream address fetched from the back end. Both answers hop to
// the main queue before they touch the pager, and both end in playVideoStream.
void NUVLearnAssetDetailViewController::streamMediaForAsset(const std::shared_ptr<NUVLearnAssetUserData>& asset) {
    if (!asset) return;
    if (!NUVReachabilityController::sharedController()->isNetworkAvailable()) {
        NUVAlertAdditions::showAlert(openingLocalized(NetworkUnavailableTitleKey), openingLocalized(NetworkUnavailableMessageKey));
        return;
    }
    std::weak_ptr<NUVLearnAssetDetailViewController> weak = weakPager();
    auto meta = asset->metaData();
    // A video id of 0 means the same as none: the asset is not hosted.
    const std::int64_t videoID = meta ? meta->videoID().value_or(0) : 0;
    if (videoID != 0) {
        NUVBrightCovePlayer::findVideo(
            std::to_string(videoID),
            [weak, asset](const NUVHostedVideoLookups::Video& video, const std::optional<platform::Dictionary>&,
                          const std::optional<platform::Error>&) {
                // The lookup only tests that the video exists. The video found is not passed on,
                // so playVideoStream gets no address and the player looks it up again from the
                // asset.
                const bool found = video != nullptr;
                platform::DispatchQueue::main()->async([weak, asset, found] {
                    auto pager = weak.lock();
                    if (!pager) return;
                    if (found) return pager->playVideoStream(asset, std::nullopt);
                    auto meta = asset->metaData();
                    std::optional<std::string> partNumber = meta ? meta->partNumber().operator std::optional<std::string>() : std::nullopt;
                    platform::Dictionary attributes{{"AssetID", openingAssetID(asset)}};
                    // The key is set in any case, with a null value when the asset has no part
                    // number.
                    attributes.set("partNumber", partNumber ? platform::Value(*partNumber) : platform::Value());
                    NUVMetricsEvent::captureEvent(NUVMetricsEvent::ContentUnavailableEventType, attributes);
                    NUVCommonAlerts::showContentUnavailableAlert(pager);
                });
            });
        // Keeps a hosted video from also being asked for at the back end.
        return;
    }
    NUVLearnNetworkService::fetchStreamURLForAsset(
        openingAssetID(asset),
        [weak, asset](const platform::URL& url, const std::vector<platform::HTTPCookie>&) {
            // Copied into a string of its own, because the URL is only a reference that may not
            // outlast this handler.
            std::string address = url.absoluteString();
            platform::DispatchQueue::main()->async([weak, asset, address] {
                if (auto pager = weak.lock()) pager->playVideoStream(asset, address);
            });
        },
        // A stream the back end cannot name shows nothing.
        [](const platform::Error&) {});
}

// Like presentPlayer, but for streams: it chooses whether to set an address and records more once
// the player has appeared.
void NUVLearnAssetDetailViewController::playVideoStream(const std::shared_ptr<NUVLearnAssetUserData>& asset,
                                                        const std::optional<std::string>& streamURL) {
    if (!asset) return;
    auto player = std::make_shared<NUVBrightCovePlayer>();
    player->setAssetID(openingAssetID(asset));
    player->setPrincipalAssetID(openingPrincipalAssetID(asset));
    player->setLearnAsset(asset);
    player->setIsCommunciationAsset(false);
    auto meta = asset->metaData();
    // A hosted video is found by the player itself from the asset.
    if ((!meta || meta->videoID().value_or(0) == 0) && streamURL) {
        const bool staging = NUVAppSession::sharedSession().isStagingOn();
        player->setURL(platform::URL::parse(staging ? *streamURL + StagingPreviewSuffix : *streamURL));
    }
    std::weak_ptr<NUVLearnAssetDetailViewController> weak = weakPager();
    present(player, true, [weak, asset] {
        auto pager = weak.lock();
        if (!pager) return;
        // All three records wait until the player is on screen, so a presentation that never
        // finishes leaves no trace.
        pager->markAssetViewed(asset);
        pager->markAssetStreamed(asset);
        // Read again at this moment: the event reports the page that is current now, while the two
        // marks above concern the asset that was handed in.
        auto current = pager->currentAsset();
        NUVMetricsEvent::captureEvent(NUVMetricsEvent::ContentStreamStartedEvent,
                                      platform::Dictionary{{"assetID", openingAssetID(current)},
                                                           {"principalAssetID", openingPrincipalAssetID(current)}});
    });
}

// Stores the current time as the asset's last viewing. The completion runs whether or not the
// update succeeded and is not told which, so callers can use it simply as the next step.
void NUVLearnAssetDetailViewController::markAssetViewed(const std::shared_ptr<NUVLearnAssetUserData>& asset,
                                                        std::function<void()> completion) {
    NUVLearnPersistentService::updateAssetForRecentlyViewed(
        openingAssetID(asset), NUVDateAdditions::currentTimeInMilliseconds(),
        [completion = std::move(completion)](const std::shared_ptr<NUVLearnAssetUserData>&, const std::optional<platform::Error>&) {
            if (completion) completion();
        });
}

// Sets the stream status to true and, once that is stored, reloads the table of the cell current
// at that time so that it can show the change. A failed update is ignored and the table stays as
// it was.
void NUVLearnAssetDetailViewController::markAssetStreamed(const std::shared_ptr<NUVLearnAssetUserData>& asset) {
    std::weak_ptr<NUVLearnAssetDetailViewController> weak = weakPager();
    NUVLearnPersistentService::updateAssetStreamStatus(
        openingAssetID(asset), true,
        [weak](const std::shared_ptr<NUVLearnAssetUserData>&) {
            auto pager = weak.lock();
            // The pager, its cell or the cell's table may each be gone by now; any one missing
            // just skips the reload.
            auto cell = pager ? pager->currentCell() : nullptr;
            if (auto table = cell ? cell->tableView() : nullptr) table->reloadData();
        },
        [](const platform::Error&) {});
}

}  // namespace zova
