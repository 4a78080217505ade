#pragma once
// The shared full-screen player of video and audio assets. Its presenter sets the address, the
// asset's ids and either the learning asset or the communication, then presents it. It plays as
// soon as it appears, counts the seconds the learner really plays (a session clock that stops
// whenever playback pauses), decides on close whether the asset is completed (three quarters of
// the duration played in this showing), pauses for the feedback form, keeps playing in picture in
// picture after the learner leaves, rewinds and pauses at the end, and posts
// MediaPlayerDidCloseNotification on every disappearance.
//
// The hosted-video player subclasses it: it overrides viewDidLoad and viewWillDisappear (calling
// these first), installs its own player and then runs addPlayerTimeObservers again, and answers
// sendBrightcoveTrackerRequestWithDuration, which the 5 s observer calls only on a class
// registered as (or below) "NUVBrightCovePlayer".
//
// The per-asset total of played seconds lives in the user defaults under
// "NUVMediaPlayerViewControllerCumulativeViewingTime-<asset id>" (per asset, not per learner),
// reset each time the screen is shown; the learner's subtitle choice under
// brightCoveSubtitleLocaleSelectionKey(). Main thread only: every block that outlives a call
// holds the screen weakly.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/foundation/URL.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/media/player/Player.hpp"
#include "Platform/media/time/TimeRange.hpp"
#include "Platform/media/playerui/PlayerViewController.hpp"
#include "Platform/media/playerui/PlayerViewControllerDelegate.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/runtime/ObservableValue.hpp"

namespace platform {
class Image;
class PlayerItem;
}  // namespace platform

namespace zova {

class NUVCommunicationAssetUserData;
class NUVLearnAssetUserData;

class NUVAVPlayerController : public platform::PlayerViewController, public platform::PlayerViewControllerDelegate {
public:
    static constexpr const char* ClassName = "NUVAVPlayerController";
    // The hosted-video subclass's name: only it gets the tracker observer.
    static constexpr const char* HostedPlayerClassName = "NUVBrightCovePlayer";
    // Posted on every disappearance, no object, no user info.
    static constexpr const char* MediaPlayerDidCloseNotification = "MediaPlayerDidCloseNotification";
    static constexpr const char* CumulativeViewingTimeKey = "NUVMediaPlayerViewControllerCumulativeViewingTime";
    static constexpr const char* SubtitleLocaleSelectionKey = "kkBrightCoveLocaleSelection";
    static constexpr const char* SubtitlesEnabledKey = "kBrightCoveSubtitlesEnabled";
    // Stored under the locale-selection key when subtitles were off.
    static constexpr const char* SubtitlesOffValue = "off";
    // Completion needs this share of the duration played.
    static constexpr double CompletionShare = 0.75;
    // Waits for playback this long (ms) or longer are recorded.
    static constexpr double ReportedDelayMilliseconds = 3000;
    static constexpr double PictureInPictureDismissDelay = 0.5;

    NUVAVPlayerController();
    ~NUVAVPlayerController() override;
    std::string_view className() const override { return ClassName; }
    // Registers "NUVAVPlayerController" under "PlayerViewController" and "NUVBrightCovePlayer"
    // under it (done by the constructor; idempotent).
    static void registerClasses();

    // What the presenter sets before presenting.
    const std::optional<platform::URL>& url() const { return url_; }
    void setURL(std::optional<platform::URL> url) { url_ = std::move(url); }
    std::int64_t assetID() const { return assetID_; }
    void setAssetID(std::int64_t assetID) { assetID_ = assetID; }
    std::int64_t principalAssetID() const { return principalAssetID_; }
    void setPrincipalAssetID(std::int64_t principalAssetID) { principalAssetID_ = principalAssetID; }
    const std::shared_ptr<NUVCommunicationAssetUserData>& communicationAsset() const { return communicationAsset_; }
    void setCommunicationAsset(std::shared_ptr<NUVCommunicationAssetUserData> asset) {
        communicationAsset_ = std::move(asset);
    }
    const std::shared_ptr<NUVLearnAssetUserData>& learnAsset() const { return learnAsset_; }
    void setLearnAsset(std::shared_ptr<NUVLearnAssetUserData> asset) { learnAsset_ = std::move(asset); }
    bool isCommunciationAsset() const { return isCommunciationAsset_; }
    void setIsCommunciationAsset(bool isCommunication) { isCommunciationAsset_ = isCommunication; }

    // The screen's own state (read by tests and the subclass).
    double timeSpentInTraining() const { return timeSpentInTraining_; }
    const std::optional<platform::Date>& timeStartedViewingEntireTraining() const {
        return timeStartedViewingEntireTraining_;
    }
    const std::optional<std::int64_t>& currentAssetViewStartTimestamp() const { return currentAssetViewStartTimestamp_; }
    platform::Player::TimeObserverToken periodicTimeObserver() const { return periodicTimeObserver_; }
    platform::Player::TimeObserverToken endObserver() const { return endObserver_; }
    platform::Player::TimeObserverToken brightcoveTrackerPlayerTimeObserver() const {
        return brightcoveTrackerPlayerTimeObserver_;
    }
    bool shouldRestore() const { return shouldRestore_; }
    bool areObserversAdded() const { return areObserversAdded_; }
    double videoDelayTime() const { return videoDelayTime_; }
    std::shared_ptr<platform::PlayerItem> registeredItem() const { return registeredItem_.lock(); }

    // Lifecycle (each runs the base first).
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Observers.
    void addObservers();
    void removeObservers();
    void addPlayerTimeObservers();
    void addCurrentItemObserver();
    // The loaded-range observation's handler, whatever changed.
    void observeValueForKeyPath(std::string_view keyPath);

    // Application and feedback notifications.
    void applicationWillResignActive();
    void applicationDidBecomeActive();
    void applicationWillTerminate();
    void feedbackModalPresented();
    void feedbackModalDismissed();

    void updateNowPlayingInfo();

    // Viewing time and completion.
    void startSessionTimer();
    bool isSessionTimerRunning() const { return timeStartedViewingEntireTraining_.has_value(); }
    void stopSessionTimer();
    void saveTimeToDefaults();
    std::string keyForCumaltiveViewingTimeStorage() const;
    double cumlativeTimeSpentOnPlayback() const;
    void setCumlativeTimeSpentOnPlayback(double seconds);
    void calculateCompletion();
    void trackPlaybackState();
    void recordVideoDelay();
    void saveUsersSubtitleSelection();

    // "<base>-<learner id>", the bare base while nobody is signed in.
    static std::string generateUserKey(const std::string& base);
    static std::string brightCoveSubtitlesUserKey();
    static std::string brightCoveSubtitleLocaleSelectionKey();

    // Not a number without an item or asset, or while the duration is unknown.
    double movieDuration() const;
    double currentPosition() const;
    bool isAudioOnly() const;
    std::int64_t assetIDForKey() const;
    double previousAssetTime() const;
    // The picture at 1 s of the current item's asset (none when none could be made).
    void requestThumbnailImageWithCompletionBlock(std::function<void(std::shared_ptr<platform::Image>)> completion);

    // The tracker request of the hosted-video player (duration "%.1f", range "%.0f"); nothing here.
    virtual void sendBrightcoveTrackerRequestWithDuration(const std::string& duration, const std::string& range);

    // Picture in picture (its own delegate).
    bool playerViewControllerShouldAutomaticallyDismissAtPictureInPictureStart(platform::PlayerViewController&) override;
    void playerViewControllerRestoreUserInterfaceForPictureInPictureStop(
        platform::PlayerViewController&, std::function<void(bool restored)> completion) override;
    void playerViewControllerWillStopPictureInPicture(platform::PlayerViewController&) override;

    // The player's URL, status, time and selected caption, then the asset's ids.
    std::string describeLine() const override;

protected:
    // The video id of the learning asset's metadata, 0 without one.
    std::int64_t learnAssetVideoID() const;
    std::weak_ptr<NUVAVPlayerController> weakSelf();

private:
    void stopObservingRegisteredItem();
    void removePlayerTimeObservers();
    void addEndObserverIfKnown();

    double timeSpentInTraining_ = 0;
    std::optional<platform::Date> timeStartedViewingEntireTraining_;
    std::optional<std::int64_t> currentAssetViewStartTimestamp_;
    platform::Player::TimeObserverToken periodicTimeObserver_ = 0;
    platform::Player::TimeObserverToken endObserver_ = 0;
    platform::Player::TimeObserverToken brightcoveTrackerPlayerTimeObserver_ = 0;
    // The player the tokens above belong to.
    std::weak_ptr<platform::Player> observedPlayer_;
    bool shouldRestore_ = false;
    bool areObserversAdded_ = false;
    double videoDelayTime_ = 0;
    std::weak_ptr<platform::PlayerItem> registeredItem_;
    std::int64_t assetID_ = 0;
    std::int64_t principalAssetID_ = 0;
    std::shared_ptr<NUVCommunicationAssetUserData> communicationAsset_;
    std::shared_ptr<NUVLearnAssetUserData> learnAsset_;
    bool isCommunciationAsset_ = false;
    std::optional<platform::URL> url_;

    std::vector<platform::NotificationCenter::Observation> notificationObservations_;
    // The loaded-range observation of registeredItem_.
    std::optional<platform::ObservableValue<std::vector<platform::TimeRange>>::Subscription> loadedRangesObservation_;
    // The player's rate, for the pauses the periodic observer does not see.
    std::optional<platform::ObservableValue<double>::Subscription> rateObservation_;
};

}  // namespace zova
