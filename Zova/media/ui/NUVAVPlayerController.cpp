/*
 * Plays a learning or communication asset, measures how long it was played and settles completion
 * when the screen goes away. Time runs from a start stamp into an unsaved sum and from there into
 * a stored total per asset, which calculateCompletion compares with the media's length and then
 * clears. Time and rate observers start and stop that count, while changes of the item's loaded
 * ranges drive trackPlaybackState, which times loading waits and adds the end observer once the
 * length is known. The observers are added on appearing, and their callbacks hold the screen
 * weakly, so none of them keeps it alive.
 */
#include "Zova/media/ui/NUVAVPlayerController.hpp"

#include <cmath>
#include <cstdio>
#include <utility>

#include "Platform/media/player/MediaAsset.hpp"
#include "Platform/media/player/MediaSelection.hpp"
#include "Platform/media/player/MediaSelectionGroup.hpp"
#include "Platform/media/player/MediaSelectionOption.hpp"
#include "Platform/media/player/PlayerItem.hpp"
#include "Platform/media/session/AudioSession.hpp"
#include "Platform/media/session/NowPlayingInfoCenter.hpp"
#include "Platform/media/thumbnails/AssetImageGenerator.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/resources/ClassRegistry.hpp"
#include "Zova/achievements/data/NUVAchievementController.hpp"
#include "Zova/communications/data/NUVCommunicationAssetUserData.hpp"
#include "Zova/foundation/NUVCommonContentUsage.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/foundation/NUVFeedbackNotifications.hpp"
#include "Zova/learn/data/NUVCommonLearn.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"

namespace zova {

namespace {

// The learning asset's fields, read on its context's queue (main for the main context).
struct PlayerAssetFacts {
    std::int64_t assetID = 0;
    std::int64_t principalAssetID = 0;
    std::int64_t videoID = 0;
    std::int64_t experiencePoints = 0;
    std::string contentType;
    std::optional<std::string> title;
};

// Copies the fields out in one go, so callers never touch the managed object outside its context.
// Whatever is missing stays 0 or empty, and callers read an ID of 0 as "none".
PlayerAssetFacts playerAssetFacts(const std::shared_ptr<NUVLearnAssetUserData>& asset) {
    PlayerAssetFacts facts;
    if (!asset) return facts;
    const auto read = [&] {
        facts.assetID = asset->assetID().value_or(0);
        if (auto metaData = asset->metaData()) {
            facts.principalAssetID = metaData->principalAssetID().value_or(0);
            facts.videoID = metaData->videoID().value_or(0);
            facts.experiencePoints = metaData->experiencePoints().value_or(0);
            facts.contentType = metaData->assetContentType().value_or("");
            facts.title = metaData->title();
        }
    };
    // The call waits for the block to finish, which is why the block may capture the local facts
    // by reference.
    if (auto context = asset->managedObjectContext())
        context->performAndWait(read);
    else
        read();
    return facts;
}

std::int64_t playerNowMilliseconds() { return NUVDateAdditions::currentGMTInMilliseconds(); }

// The format must take exactly one double. Longer output is cut to fit the buffer, and a duration
// that is not yet known prints as "nan" or similar.
std::string playerFormatted(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

NUVAVPlayerController::NUVAVPlayerController() { registerClasses(); }

NUVAVPlayerController::~NUVAVPlayerController() {
    // The loaded-range subscription goes with the screen; nothing of it outlives the item.
    loadedRangesObservation_.reset();
}

// Runs for every instance; the checks make later runs do nothing. Each class names its parent, so
// the order goes from base to derived.
void NUVAVPlayerController::registerClasses() {
    auto& registry = platform::ClassRegistry::shared();
    if (!registry.contains("PlayerViewController")) registry.registerClass("PlayerViewController", "Screen");
    if (!registry.contains(ClassName)) registry.registerClass(ClassName, "PlayerViewController");
    if (!registry.contains(HostedPlayerClassName)) registry.registerClass(HostedPlayerClassName, ClassName);
}

// The screen must already be owned by a shared pointer, so this cannot be called from the
// constructor.
std::weak_ptr<NUVAVPlayerController> NUVAVPlayerController::weakSelf() {
    return std::static_pointer_cast<NUVAVPlayerController>(shared_from_this());
}

// Lifecycle

void NUVAVPlayerController::viewDidLoad() {
    platform::PlayerViewController::viewDidLoad();
    // The URL is read here, when the view loads; without one the screen starts with a player made
    // without a URL.
    setPlayer(url_ ? platform::Player::make(*url_) : platform::Player::make());
    setDelegate(std::static_pointer_cast<NUVAVPlayerController>(shared_from_this()));
    if (learnAsset_) NUVCommonLearn::captureContentViewedEvent(learnAsset_);
    setUpdatesNowPlayingInfoCenter(false);
    (void)platform::AudioSession::shared().setCategory(platform::AudioSession::Category::Playback, 0);
    // The wait for playback is timed from here. Zero means that no wait is being timed, which is
    // how the other methods test it.
    videoDelayTime_ = double(playerNowMilliseconds());
}

void NUVAVPlayerController::viewDidAppear(bool animated) {
    platform::PlayerViewController::viewDidAppear(animated);
    if (player()) player()->play();
    startSessionTimer();
    currentAssetViewStartTimestamp_ = playerNowMilliseconds();
    // The total is stored under the asset's key and outlives the screen, so seconds left from an
    // earlier viewing are cleared before this one counts.
    setCumlativeTimeSpentOnPlayback(0);
    addObservers();
    updateNowPlayingInfo();
}

void NUVAVPlayerController::viewWillDisappear(bool animated) {
    platform::PlayerViewController::viewWillDisappear(animated);
    stopSessionTimer();
    // This reads the current item for the duration and clears the stored total at its end, so the
    // running stretch must be saved before that. It stops the timer again itself, which does
    // nothing the second time.
    calculateCompletion();
    platform::NotificationCenter::defaultCenter().post(MediaPlayerDidCloseNotification);
    saveUsersSubtitleSelection();
    removeObservers();
}

// Observers

void NUVAVPlayerController::addObservers() {
    if (areObserversAdded_) return;
    // Set before the next call, because addPlayerTimeObservers looks at this flag to decide
    // whether to observe the item too.
    areObserversAdded_ = true;
    addPlayerTimeObservers();
    auto weak = weakSelf();
    auto& center = platform::NotificationCenter::defaultCenter();
    // The returned tokens keep the observations alive; removeObservers ends them all by clearing
    // the list.
    auto observe = [&](const char* name, void (NUVAVPlayerController::*handler)()) {
        notificationObservations_.push_back(center.observe(name, nullptr, nullptr, [weak, handler](const platform::Notification&) {
            if (auto self = weak.lock()) ((*self).*handler)();
        }));
    };
    observe(platform::Application::WillResignActiveNotification, &NUVAVPlayerController::applicationWillResignActive);
    observe(platform::Application::DidBecomeActiveNotification, &NUVAVPlayerController::applicationDidBecomeActive);
    observe(platform::Application::WillTerminateNotification, &NUVAVPlayerController::applicationWillTerminate);
    observe(NUVFeedbackNotifications::FeedbackModalPresentedNotification, &NUVAVPlayerController::feedbackModalPresented);
    observe(NUVFeedbackNotifications::FeedbackModalDismissedNotification, &NUVAVPlayerController::feedbackModalDismissed);
    // The first loaded-range change of the item runs the first playback-state step.
    addCurrentItemObserver();
}

void NUVAVPlayerController::removeObservers() {
    if (areObserversAdded_) {
        notificationObservations_.clear();
        areObserversAdded_ = false;
    }
    stopObservingRegisteredItem();
}

void NUVAVPlayerController::stopObservingRegisteredItem() {
    auto registered = registeredItem_.lock();
    // If the player has moved on to another item, the old subscription stays until
    // addCurrentItemObserver replaces it or the screen is destroyed.
    if (registered && player() && registered == player()->currentItem()) {
        registeredItem_.reset();
        loadedRangesObservation_.reset();
    }
}

void NUVAVPlayerController::removePlayerTimeObservers() {
    // Tokens are the player's own numbers: only the player that gave them may take them back.
    auto observed = observedPlayer_.lock();
    if (observed && observed == player()) {
        for (auto token : {periodicTimeObserver_, endObserver_, brightcoveTrackerPlayerTimeObserver_})
            if (token) observed->removeTimeObserver(token);
    }
    // Cleared even when the player has changed, since the numbers mean nothing to the new one. A
    // leftover end token would also make addEndObserverIfKnown believe its work was done.
    periodicTimeObserver_ = endObserver_ = brightcoveTrackerPlayerTimeObserver_ = 0;
}

void NUVAVPlayerController::addPlayerTimeObservers() {
    auto current = player();
    if (!current) return;
    // A second registration on the same player replaces the first instead of doubling it.
    removePlayerTimeObservers();
    observedPlayer_ = current;
    auto weak = weakSelf();
    auto main = platform::DispatchQueue::main();
    addEndObserverIfKnown();
    // Periodic observers are quiet while paused: a pause stops the count when the rate drops.
    auto firstRate = std::make_shared<bool>(true);
    // The first value is the present rate, handed over on subscribing, and is ignored. If it were
    // 0, it would stop the timer that viewDidAppear has just started.
    rateObservation_ = current->rateObservable().subscribe([weak, firstRate](double rate) {
        if (std::exchange(*firstRate, false) || rate != 0) return;
        if (auto self = weak.lock()) self->stopSessionTimer();
    });
    // Runs for each second of playback and keeps the session timer in step with the rate.
    periodicTimeObserver_ = current->addPeriodicTimeObserver(platform::MediaTime::make(1, 1), main, [weak](const platform::MediaTime&) {
        auto self = weak.lock();
        if (!self || !self->player()) return;
        // A short clip may be loaded whole before it is ready: no later range change would add
        // the end observer then, and the end would neither rewind nor pause.
        if (auto item = self->player()->currentItem(); item && !self->endObserver_) {
            const double duration = self->movieDuration();
            // One range that reaches the end is enough: for a clip of 20 seconds, a range from 0
            // to 20 adds the observer and one from 0 to 12 does not.
            for (const auto& range : item->loadedTimeRanges().value())
                if (std::isfinite(duration) && range.end().seconds() >= duration) {
                    self->addEndObserverIfKnown();
                    break;
                }
        }
        // Starting overwrites the start stamp, so a running timer must be left alone or the
        // seconds since its start would be lost on every tick.
        if (self->player()->rate() != 0) {
            if (!self->isSessionTimerRunning()) self->startSessionTimer();
        } else {
            self->stopSessionTimer();
        }
    });
    // Only the hosted player and classes registered beneath it get this second observer, which
    // ticks every five seconds.
    if (platform::ClassRegistry::shared().isKindOf(className(), HostedPlayerClassName)) {
        brightcoveTrackerPlayerTimeObserver_ =
            current->addPeriodicTimeObserver(platform::MediaTime::make(5, 1), main, [weak](const platform::MediaTime&) {
                auto self = weak.lock();
                if (!self) return;
                // The duration goes out with one decimal and the position rounded to whole
                // seconds: 312 becomes "312.0" and 41.6 becomes "42".
                self->sendBrightcoveTrackerRequestWithDuration(playerFormatted("%.1f", self->movieDuration()),
                                                               playerFormatted("%.0f", self->currentPosition()));
            });
    }
    // A player installed after the observers were added (the hosted player's own) has its item
    // observed from here on.
    if (areObserversAdded_) addCurrentItemObserver();
}

void NUVAVPlayerController::addEndObserverIfKnown() {
    auto current = player();
    // At most one end observer exists at a time, so the callers may try again at every step.
    if (!current || endObserver_) return;
    double duration = movieDuration();
    // Unknown until the item has loaded; the playback-state step adds it once it is known.
    if (!std::isfinite(duration) || duration < 1) return;
    auto weak = weakSelf();
    // The fraction is cut off, so 312.7 seconds puts the boundary at 312, just before the end,
    // where playback surely passes. A clip under one second would get a boundary at 0, its very
    // start, and is therefore excluded above.
    endObserver_ = current->addBoundaryTimeObserver({platform::MediaTime::make(std::int64_t(duration), 1)},
                                                    platform::DispatchQueue::main(), [weak] {
                                                        auto self = weak.lock();
                                                        if (!self || !self->player()) return;
                                                        // Back to the start and then paused, so that the
                                                        // learner can play again from the beginning.
                                                        self->player()->seek(platform::MediaTime::zero());
                                                        self->player()->pause();
                                                    });
}

void NUVAVPlayerController::addCurrentItemObserver() {
    auto current = player();
    auto item = current ? current->currentItem() : nullptr;
    // An item already observed keeps its subscription, which makes repeated calls harmless. The
    // item is remembered weakly, so an item that is gone never equals a new one.
    if (!item || registeredItem_.lock() == item) return;
    loadedRangesObservation_.reset();
    auto weak = weakSelf();
    // Subscribing hands over the present value at once: only changes count, as with a
    // new-value observation.
    auto first = std::make_shared<bool>(true);
    loadedRangesObservation_ = item->loadedTimeRanges().subscribe([weak, first](const std::vector<platform::TimeRange>&) {
        if (std::exchange(*first, false)) return;
        auto self = weak.lock();
        if (!self) return;
        // Handed over before the value is stored: run the step after the change settled.
        platform::DispatchQueue::main()->async([weak] {
            if (auto strong = weak.lock()) strong->observeValueForKeyPath("loadedTimeRanges");
        });
    });
    registeredItem_ = item;
}

// The key path is not looked at: whichever change is reported, the same step runs.
void NUVAVPlayerController::observeValueForKeyPath(std::string_view) { trackPlaybackState(); }

// Application and feedback notifications

void NUVAVPlayerController::applicationWillResignActive() { stopSessionTimer(); }

void NUVAVPlayerController::applicationDidBecomeActive() {
    // A new stamp keeps the time spent away from the app out of the next spent-time event.
    currentAssetViewStartTimestamp_ = playerNowMilliseconds();
    startSessionTimer();
}

void NUVAVPlayerController::applicationWillTerminate() {
    saveTimeToDefaults();
    if (learnAsset_ && NUVAppSession::sharedSession().enteredBackgroundViewingContent()) {
        auto facts = playerAssetFacts(learnAsset_);
        NUVCommonContentUsage::captureSpentTimeOnContentWhenAppTeriminateEvent(facts.assetID, facts.principalAssetID);
    }
}

void NUVAVPlayerController::feedbackModalPresented() {
    if (learnAsset_) {
        auto facts = playerAssetFacts(learnAsset_);
        // The event covers the time from the last stamp until now and must be captured before the
        // dismissal handler sets a new stamp. In this way the time the feedback form is open falls
        // between two events and is not counted.
        NUVCommonContentUsage::captureSpentTimeOnContentEvent(playerNowMilliseconds(), currentAssetViewStartTimestamp_.value_or(0),
                                                              facts.assetID, facts.principalAssetID);
    }
    if (player()) player()->pause();
    stopSessionTimer();
}

void NUVAVPlayerController::feedbackModalDismissed() {
    if (learnAsset_) {
        currentAssetViewStartTimestamp_ = playerNowMilliseconds();
        NUVCommonLearn::captureContentViewedEvent(learnAsset_);
    }
    startSessionTimer();
}

void NUVAVPlayerController::updateNowPlayingInfo() {
    platform::Dictionary info;
    // A communication has no title here: the map stays empty.
    if (learnAsset_) {
        auto facts = playerAssetFacts(learnAsset_);
        if (facts.title) info.set(platform::NowPlayingInfoKey::Title, *facts.title);
    }
    // The map is set even when it is empty, so the title of an earlier asset does not remain on
    // display.
    platform::NowPlayingInfoCenter::defaultCenter().setNowPlayingInfo(std::move(info));
}

// Viewing time and completion

void NUVAVPlayerController::startSessionTimer() { timeStartedViewingEntireTraining_ = platform::Clock::shared().now(); }

void NUVAVPlayerController::stopSessionTimer() {
    // Without a running stretch there is nothing to add. This lets the rate, tick, notification
    // and closing paths all call it without counting a stretch twice.
    if (!timeStartedViewingEntireTraining_) return;
    timeSpentInTraining_ += platform::Clock::shared().now().timeIntervalSince(*timeStartedViewingEntireTraining_);
    timeStartedViewingEntireTraining_.reset();
    saveTimeToDefaults();
}

void NUVAVPlayerController::saveTimeToDefaults() {
    // The stored total counts whole seconds: its fraction goes at every stop.
    double total = timeSpentInTraining_ + double(static_cast<std::int64_t>(cumlativeTimeSpentOnPlayback()));
    // With 12.8 stored and a stretch of 3.5, the new total is 12 + 3.5 = 15.5. The unsaved sum is
    // zeroed next, so another save cannot add the same stretch again.
    setCumlativeTimeSpentOnPlayback(total);
    timeSpentInTraining_ = 0;
}

std::string NUVAVPlayerController::keyForCumaltiveViewingTimeStorage() const {
    // Asset 2001 gets the prefix followed by "-2001", so totals of different assets stay apart.
    // The ID must not change during a viewing, or the time would be split over two keys.
    return std::string(CumulativeViewingTimeKey) + "-" + std::to_string(assetID_);
}

double NUVAVPlayerController::cumlativeTimeSpentOnPlayback() const {
    return platform::UserDefaults::standard().real(keyForCumaltiveViewingTimeStorage());
}

void NUVAVPlayerController::setCumlativeTimeSpentOnPlayback(double seconds) {
    auto& defaults = platform::UserDefaults::standard();
    (void)defaults.set(keyForCumaltiveViewingTimeStorage(), seconds);
    (void)defaults.synchronize();
}

void NUVAVPlayerController::calculateCompletion() {
    stopSessionTimer();
    double stored = cumlativeTimeSpentOnPlayback();
    // Completion is judged on whole seconds, so 15.9 counts as 15, while the time reported further
    // down keeps its fraction.
    auto wholeSeconds = static_cast<std::int64_t>(stored);
    auto facts = playerAssetFacts(learnAsset_);
    double duration = movieDuration();
    // The content type must match exactly, in capitals. Without a learning asset it is empty, so
    // nothing can complete.
    bool mediaAsset = facts.contentType == "VIDEO" || facts.contentType == "AUDIO";
    // A duration that is not a number compares false: it never completes.
    bool completed = duration * CompletionShare <= double(wholeSeconds) && !isCommunciationAsset_ && learnAsset_ && mediaAsset;
    if (completed) {
        NUVMetricsEvent::captureEvent(NUVMetricsEvent::ContentCompletedEvent,
                                      platform::Dictionary{{"assetID", assetID_}, {"principalAssetID", principalAssetID_}});
        NUVLearnPersistentService::markAssetCompleted(assetID_);
        NUVAchievementController::sharedController().awardLocalExperiencePointsForAsset(assetID_, principalAssetID_,
                                                                                        facts.experiencePoints);
    }
    if (learnAsset_) {
        // Seconds become milliseconds here, 15.5 giving 15500; previousAssetTime divides by 1000
        // when it reads the time back.
        NUVCommonContentUsage::saveTotalTimeOnAssetID(facts.assetID, static_cast<std::int64_t>(stored * 1000));
        NUVCommonContentUsage::captureSpentTimeOnContentEvent(playerNowMilliseconds(), currentAssetViewStartTimestamp_.value_or(0),
                                                              facts.assetID, facts.principalAssetID);
        // The interval has been reported, so its start goes; the next appearance sets a new one.
        currentAssetViewStartTimestamp_.reset();
    }
    // A wait still being timed when the screen closes ends here, so a learner who gives up before
    // playback starts is covered by the delay check too.
    if (videoDelayTime_ != 0) recordVideoDelay();
    // Must come last, as everything above works with the total. The next viewing then starts from
    // zero.
    setCumlativeTimeSpentOnPlayback(0);
}

void NUVAVPlayerController::trackPlaybackState() {
    // Both calls return early when there is nothing new to add, so it costs little to repeat them
    // at each step. They come before the status check because the item or its length may have
    // become known since the last step.
    addCurrentItemObserver();
    addEndObserverIfKnown();
    auto current = player();
    if (!current) return;
    switch (current->status()) {
    case platform::Player::Status::Failed:
        // A video ID of 0 means there is none, and then the failure is not reported.
        if (auto videoID = learnAssetVideoID())
            NUVMetricsEvent::captureEvent(NUVMetricsEvent::ContentUnavailableEventType,
                                          platform::Dictionary{{"assetID", assetID_}, {"videoID", videoID}});
        break;
    case platform::Player::Status::Unknown:
        // Only the first step of a wait sets the stamp; setting it each time would measure no more
        // than the last part of the wait.
        if (videoDelayTime_ == 0) videoDelayTime_ = double(playerNowMilliseconds());
        break;
    case platform::Player::Status::ReadyToPlay:
        if (current->timeControlStatus() == platform::Player::TimeControlStatus::WaitingToPlayAtSpecifiedRate) {
            // Once a delay has been recorded the stamp is 0 again, so a later stall in the middle
            // of playback is timed as a wait of its own.
            if (videoDelayTime_ == 0) videoDelayTime_ = double(playerNowMilliseconds());
        } else if (videoDelayTime_ != 0 && current->rate() != 0) {
            recordVideoDelay();
        }
        break;
    }
}

void NUVAVPlayerController::recordVideoDelay() {
    double delay = double(playerNowMilliseconds()) - videoDelayTime_;
    auto facts = playerAssetFacts(learnAsset_);
    // Shorter waits and assets without a video ID are not reported. The stamp is cleared below in
    // either case, so the same wait is not looked at again.
    if (delay >= ReportedDelayMilliseconds && facts.videoID != 0)
        NUVMetricsEvent::captureEvent(NUVMetricsEvent::GenericErrorEvent,
                                      platform::Dictionary{{"assetID", facts.assetID}, {"videoID", facts.videoID}, {"delay", delay}});
    videoDelayTime_ = 0;
}

void NUVAVPlayerController::saveUsersSubtitleSelection() {
    auto item = player() ? player()->currentItem() : nullptr;
    if (!item || !item->asset()) return;
    auto group = item->asset()->mediaSelectionGroup(platform::MediaCharacteristic::Legible);
    // Media without a legible group says nothing about the learner's wish, so the stored choice is
    // left as it is.
    if (!group) return;
    auto option = item->currentMediaSelection().selectedMediaOption(*group);
    auto& defaults = platform::UserDefaults::standard();
    // No selected option in a group that exists is a choice as well and is stored as "off", so
    // that it differs from nothing stored.
    if (!option) {
        (void)defaults.set(brightCoveSubtitleLocaleSelectionKey(), SubtitlesOffValue);
        return;
    }
    if (!option->hasCommonMetadata()) return;
    (void)defaults.set(brightCoveSubtitleLocaleSelectionKey(), option->localeIdentifier.value_or(""));
}

std::string NUVAVPlayerController::generateUserKey(const std::string& base) {
    // With learner 77 the key is the base followed by "-77", so learners on one device keep
    // separate choices. Without a learner the bare base is used.
    auto learner = NUVAppSession::sharedSession().learnerID();
    if (!learner) return base;
    return base + "-" + std::to_string(*learner);
}

std::string NUVAVPlayerController::brightCoveSubtitlesUserKey() { return generateUserKey(SubtitlesEnabledKey); }

std::string NUVAVPlayerController::brightCoveSubtitleLocaleSelectionKey() {
    return generateUserKey(SubtitleLocaleSelectionKey);
}

// Small operations

double NUVAVPlayerController::movieDuration() const {
    auto item = player() ? player()->currentItem() : nullptr;
    // Not a number rather than 0: comparisons with it are false, so an unknown length can neither
    // complete the asset nor set an end observer. A 0 would pass the completion check at once.
    if (!item || !item->asset()) return NAN;
    return item->asset()->duration().seconds();
}

double NUVAVPlayerController::currentPosition() const { return player() ? player()->currentTime().seconds() : 0; }

bool NUVAVPlayerController::isAudioOnly() const {
    auto item = player() ? player()->currentItem() : nullptr;
    // False also while there is no item or asset, so false does not prove that there is a picture.
    return item && item->asset() && !item->asset()->hasVideo();
}

std::int64_t NUVAVPlayerController::assetIDForKey() const {
    // A communication never falls back to the learning asset's ID; when its own record or ID is
    // missing, the result is 0.
    if (isCommunciationAsset_) return communicationAsset_ ? communicationAsset_->assetID().value_or(0) : 0;
    return playerAssetFacts(learnAsset_).assetID;
}

double NUVAVPlayerController::previousAssetTime() const {
    return double(NUVCommonContentUsage::totalSpentTimeOnContentForAsset(assetIDForKey())) / 1000.0;
}

void NUVAVPlayerController::requestThumbnailImageWithCompletionBlock(std::function<void(std::shared_ptr<platform::Image>)> completion) {
    auto item = player() ? player()->currentItem() : nullptr;
    std::shared_ptr<platform::Image> image;
    // Takes the picture at one second into the media. The work is done before this method returns,
    // and the completion is called from within it, with a null image when there is no item or
    // asset.
    if (item && item->asset()) image = platform::AssetImageGenerator::make(item->asset())->copyImage(platform::MediaTime::make(1, 1));
    if (completion) completion(std::move(image));
}

std::int64_t NUVAVPlayerController::learnAssetVideoID() const { return playerAssetFacts(learnAsset_).videoID; }

// Does nothing here; the parameters are the formatted duration and position that the five-second
// observer passes.
void NUVAVPlayerController::sendBrightcoveTrackerRequestWithDuration(const std::string&, const std::string&) {}

// Picture in picture

bool NUVAVPlayerController::playerViewControllerShouldAutomaticallyDismissAtPictureInPictureStart(platform::PlayerViewController&) {
    // The screen stays presented while the video floats, so there is something to come back to.
    // Closing it is left to the stop handler below.
    return false;
}

void NUVAVPlayerController::playerViewControllerRestoreUserInterfaceForPictureInPictureStop(
    platform::PlayerViewController&, std::function<void(bool restored)> completion) {
    // Tells the stop handler that the learner is coming back. This relies on the restore request
    // arriving before the stop call, which reads the flag and then clears it.
    shouldRestore_ = true;
    if (completion) completion(true);
}

void NUVAVPlayerController::playerViewControllerWillStopPictureInPicture(platform::PlayerViewController&) {
    if (!shouldRestore_) {
        // The learner closed the floating window instead of coming back.
        auto weak = weakSelf();
        // The screen may be gone by the time the delay has passed; the weak reference then makes
        // this do nothing.
        platform::DispatchQueue::main()->asyncAfter(PictureInPictureDismissDelay, [weak] {
            if (auto self = weak.lock()) self->dismiss(true);
        });
    }
    // Cleared after each stop, so that a return from one floating session does not keep the screen
    // open after the next.
    shouldRestore_ = false;
}

std::string NUVAVPlayerController::describeLine() const {
    std::string line = describe();
    // The base names itself; the screen's own class tells the shared player from the hosted one.
    constexpr std::string_view base = "PlayerViewController";
    // Only a leading base name is exchanged, and the rest of the line is kept. If the base class
    // describes itself in another way, the line stays as it is.
    if (line.starts_with(base)) line = std::string(className()) + line.substr(base.size());
    if (url_) line += " url=" + url_->absoluteString();
    line += " asset=" + std::to_string(assetID_);
    return line;
}

}  // namespace zova
