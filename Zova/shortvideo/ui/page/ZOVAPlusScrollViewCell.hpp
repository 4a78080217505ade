#pragma once
// One full-screen page of the short-video pager (layout file and reuse identifier
// "ZOVAPlusScrollViewCell"): the video in an embedded player screen, the still while stopped, a
// two-line title with "more", the like button with its burst and compact count, close, full
// screen and options, play, pause and replay overlays, the caption box, the related-content panel
// and the viewed overlay. The pager configures it, hands it the playable address and starts and
// stops it; the page reports back through its delegate. Viewing and completion are tracked per
// second while it plays. Main thread only; every delayed step and observer holds the page weakly.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/URL.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/media/player/Player.hpp"
#include "Platform/media/player/PlayerItemLegibleOutput.hpp"
#include "Platform/media/playerui/PlayerViewControllerDelegate.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/services/ImpactFeedbackGenerator.hpp"
#include "Platform/ui/lists/core/GridCell.hpp"
#include "Zova/kit/fireworks/ClassicFireworkController.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusRecords.hpp"

namespace platform {
class Button;
class DispatchQueue;
class ImageView;
class Label;
class LayoutConstraint;
class MediaSelectionGroup;
class PlayerItem;
class PlayerViewController;
class StackView;
class TextView;
class TransitionCoordinator;
class View;
class ViewController;
struct MediaSelectionOption;
}  // namespace platform

namespace zova {

class CollectionImageView;
class HLSClosedCaptionFilterer;
class NUVGuidedLearningUserData;
class NUVLearnAssetUserData;
class ResourceImageView;
class ZOVAPlusScrollViewCellDelegate;

class ZOVAPlusScrollViewCell : public platform::GridCell,
                               public platform::PlayerViewControllerDelegate,
                               public platform::PlayerItemLegibleOutputDelegate {
public:
    static constexpr const char* LayoutName = "ZOVAPlusScrollViewCell";
    static constexpr const char* ReuseIdentifier = "ZOVAPlusScrollViewCell";
    static constexpr const char* ResourceLoaderQueueLabel = "ZOVA-HLSClosedCaptionFilterer";
    static constexpr const char* SourceType = "ZOVAPLUS";
    static constexpr const char* AnalyticsStateName = "ZOVA+ Video";
    // The short-video still's kind in the image fetcher's table, and its in-memory cache.
    static constexpr std::int64_t StillImageType = 22;
    static constexpr std::size_t StillImageCache = 6;
    // Delay of a pager's start and of a retry without a player; of the resume after the app
    // returns; of the haptic and sparks of a like.
    static constexpr double StartDelay = 0.5;
    static constexpr double ForegroundResumeDelay = 0.5;
    static constexpr double LikeSparksDelay = 0.2;
    static constexpr double MinimumLikeWidth = 60;

    using MoreButtonHandler = std::function<void(const std::shared_ptr<platform::View>& source, const std::string& text)>;

    // Both initialisers (from a frame, and from the layout file) give the same state.
    ZOVAPlusScrollViewCell();
    explicit ZOVAPlusScrollViewCell(platform::Rect frame);
    ~ZOVAPlusScrollViewCell() override;
    std::string_view className() const override { return "ZOVAPlusScrollViewCell"; }

    static void registerLayout();
    static std::shared_ptr<ZOVAPlusScrollViewCell> loadFromLayout(const std::shared_ptr<platform::Object>& owner = nullptr);

    // Outlets, in the layout file's order.
    std::shared_ptr<platform::View> closeButtonContainerView() const { return closeButtonContainerView_.lock(); }
    std::shared_ptr<platform::Button> closeButton() const { return closeButton_.lock(); }
    std::shared_ptr<platform::View> fullScreenButtonContainerView() const { return fullScreenButtonContainerView_.lock(); }
    std::shared_ptr<platform::Button> fullScreenButton() const { return fullScreenButton_.lock(); }
    std::shared_ptr<platform::View> actionMenuButtonContainerView() const { return actionMenuButtonContainerView_.lock(); }
    std::shared_ptr<platform::Button> actionMenuButton() const { return actionMenuButton_.lock(); }
    std::shared_ptr<platform::TextView> contentTextView() const { return contentTextView_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> likeButtonWidthConstraint() const { return likeButtonWidthConstraint_.lock(); }
    std::shared_ptr<platform::View> likeButtonContainerView() const { return likeButtonContainerView_.lock(); }
    std::shared_ptr<platform::Button> likeButton() const { return likeButton_.lock(); }
    std::shared_ptr<platform::ImageView> staticImageView() const { return staticImageView_.lock(); }
    std::shared_ptr<platform::View> cellContentView() const { return cellContentView_.lock(); }
    std::shared_ptr<platform::View> videoView() const { return videoView_.lock(); }
    std::shared_ptr<platform::View> replayButtonContainerView() const { return replayButtonContainerView_.lock(); }
    std::shared_ptr<platform::Button> replayButton() const { return replayButton_.lock(); }
    std::shared_ptr<platform::View> playButtonContainerView() const { return playButtonContainerView_.lock(); }
    std::shared_ptr<platform::Button> playButton() const { return playButton_.lock(); }
    std::shared_ptr<platform::View> pauseButtonContainerView() const { return pauseButtonContainerView_.lock(); }
    std::shared_ptr<platform::Button> pauseButton() const { return pauseButton_.lock(); }
    std::shared_ptr<platform::ImageView> likeAnimatedImage() const { return likeAnimatedImage_.lock(); }
    std::shared_ptr<platform::View> thumbsUpAnimationView() const { return thumbsUpAnimationView_.lock(); }
    std::shared_ptr<platform::View> circleAnimationView() const { return circleAnimationView_.lock(); }
    std::shared_ptr<platform::StackView> likeButtonStackView() const { return likeButtonStackView_.lock(); }
    std::shared_ptr<platform::Label> likeCountLabel() const { return likeCountLabel_.lock(); }
    std::shared_ptr<platform::View> relatedResourceContainerView() const { return relatedResourceContainerView_.lock(); }
    std::shared_ptr<platform::StackView> relatedResourceStackView() const { return relatedResourceStackView_.lock(); }
    std::shared_ptr<platform::StackView> relatedResourceContentStackView() const { return relatedResourceContentStackView_.lock(); }
    std::shared_ptr<platform::StackView> relatedResourceLabelsStackView() const { return relatedResourceLabelsStackView_.lock(); }
    std::shared_ptr<platform::StackView> relatedResouceImageStackView() const { return relatedResouceImageStackView_.lock(); }
    std::shared_ptr<platform::Label> relatedResourceHeaderLabel() const { return relatedResourceHeaderLabel_.lock(); }
    std::shared_ptr<platform::Label> relatedResourceTitleLabel() const { return relatedResourceTitleLabel_.lock(); }
    std::shared_ptr<platform::Label> relatedResourceTimeLabel() const { return relatedResourceTimeLabel_.lock(); }
    std::shared_ptr<CollectionImageView> relatedCollectionImageView() const { return relatedCollectionImageView_.lock(); }
    std::shared_ptr<ResourceImageView> relatedResourceImageView() const { return relatedResourceImageView_.lock(); }
    std::shared_ptr<platform::Button> moreButton() const { return moreButton_.lock(); }
    std::shared_ptr<platform::View> closedCaptionsContainerView() const { return closedCaptionsContainerView_.lock(); }
    std::shared_ptr<platform::Label> closedCaptionsLabel() const { return closedCaptionsLabel_.lock(); }
    std::shared_ptr<platform::View> viewedStatusOverlayView() const { return viewedStatusOverlayView_.lock(); }

    // Stored state.
    const std::shared_ptr<platform::PlayerItemLegibleOutput>& captionOutput() const { return captionOutput_; }
    bool shouldDisplayCaptions() const { return shouldDisplayCaptions_; }
    const std::shared_ptr<HLSClosedCaptionFilterer>& closedCaptionFilterer() const { return closedCaptionFilterer_; }
    const std::shared_ptr<platform::DispatchQueue>& assetResourceLoaderQueue() const { return assetResourceLoaderQueue_; }
    const std::optional<std::vector<std::shared_ptr<platform::View>>>& relatedResourceSpacers() const { return relatedResourceSpacers_; }
    std::shared_ptr<platform::ViewController> parent() const { return parent_.lock(); }
    const std::optional<ZovaPlusEntry>& zovaPlusAssetsAndRating() const { return zovaPlusAssetsAndRating_; }
    const std::shared_ptr<NUVGuidedLearningUserData>& relatedCollection() const { return relatedCollection_; }
    const std::shared_ptr<NUVLearnAssetUserData>& relatedResource() const { return relatedResource_; }
    std::int64_t assetID() const { return assetID_; }
    const std::shared_ptr<platform::PlayerViewController>& playerController() const { return playerController_; }
    bool isLiked() const { return isLiked_; }
    std::int64_t likeCount() const { return likeCount_; }
    const std::optional<platform::Player::TimeObserverToken>& periodicTimeObserver() const { return periodicTimeObserver_; }
    bool hasApplicationObservers() const {
        return applicationWillEnterForegroundObserver_.isActive() || applicationWillResignActiveObserver_.isActive();
    }
    bool isVideoStarted() const { return isVideoStarted_; }
    platform::ImpactFeedbackGenerator& generator() { return generator_; }
    std::shared_ptr<ZOVAPlusScrollViewCellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<ZOVAPlusScrollViewCellDelegate>& delegate) { delegate_ = delegate; }
    const MoreButtonHandler& moreButtonClicked() const { return moreButtonClicked_; }
    void setMoreButtonClicked(MoreButtonHandler handler) { moreButtonClicked_ = std::move(handler); }
    bool isPictureInPictureActive() const { return isPictureInPictureActive_; }
    bool didCloseButtonTapped() const { return didCloseButtonTapped_; }
    const ClassicFireworkController& fireworkController() const { return fireworkController_; }
    bool isViewed() const { return isViewed_; }
    bool isFullScreen() const { return isFullScreen_; }
    const std::shared_ptr<const platform::MediaSelectionOption>& selectedMediaOption() const { return selectedMediaOption_; }
    // Whether the page considers its video playing.
    bool isPlaying() const { return isPlaying_; }
    void setIsPlaying(bool playing) { isPlaying_ = playing; }
    void setIsFullScreen(bool fullScreen) { isFullScreen_ = fullScreen; }
    const std::optional<platform::URL>& videolink() const { return videolink_; }
    // A different address (or the first) builds a new player; the same one again does nothing.
    void setVideolink(std::optional<platform::URL> url);

    // The page's operations.
    void configure(const std::shared_ptr<NUVZovaPlusAsset>& asset, const std::shared_ptr<NUVZovaPlusRatings>& rating,
                   const std::shared_ptr<NUVZovaPlusUserRatings>& userRating);
    void setupPlayer(const std::shared_ptr<platform::ViewController>& parent, const platform::URL& url);
    // Needs a parent: without one no player is built.
    void reloadPlayer(const platform::URL& url);
    void startPlayback(bool seekToStart, bool delayed);
    void stopPlayback();
    // Pauses the player, empties it and lets it go: a page out of the pager's reach holds no video
    // (the next setupPlayer builds a fresh one, even for the same address).
    void releasePlayer();
    void showStillImage();
    void updateControls(bool stopped);
    void updateViewedOverlay();
    void applyPlayerMode();
    void beginPlaybackTracking();
    void layoutMoreButton();
    void updateLikeCountFont();
    void updateLikeButton(std::int64_t count, bool liked);
    void playLikeAnimation();
    void updateCaptionAvailability(const std::shared_ptr<platform::PlayerItem>& item);

    // Actions.
    void close();
    void showFullScreen();
    void replay();
    void playButtonPressed(const std::shared_ptr<platform::Object>& sender);
    void moreTextTapped(const std::shared_ptr<platform::Object>& sender);
    void onTapLikeButton(const std::shared_ptr<platform::Object>& sender);
    void playerDidFinishPlayingWithNote(const platform::Notification& note);
    void mediaSelectionDidChange(const platform::Notification& note);

    // Related content.
    void loadRelatedContent();
    void showRelatedCollection(const std::shared_ptr<NUVGuidedLearningUserData>& collection);
    void showRelatedResource(const std::shared_ptr<NUVLearnAssetUserData>& resource);
    void updateRelatedAccessibility();
    void loadRelatedCollectionImage();
    void loadRelatedResourceImage();

    // Captions: the caption output's strings, and the player's own captions switched off around
    // a transition (back on after it when a coordinator is given).
    void legibleOutputDidOutputAttributedStrings(platform::PlayerItemLegibleOutput& output,
                                                 const std::vector<platform::AttributedString>& strings,
                                                 const platform::MediaTime& itemTime) override;
    void suspendPlayerCaptions(platform::PlayerViewController& controller,
                               const std::shared_ptr<platform::TransitionCoordinator>& coordinator);

    // The player screen's picture in picture and full screen.
    void playerViewControllerWillStartPictureInPicture(platform::PlayerViewController& controller) override;
    void playerViewControllerWillStopPictureInPicture(platform::PlayerViewController& controller) override;
    void playerViewControllerDidStopPictureInPicture(platform::PlayerViewController& controller) override;
    void playerViewControllerWillBeginFullScreenPresentation(platform::PlayerViewController& controller,
                                                              const std::shared_ptr<platform::TransitionCoordinator>& coordinator) override;
    void playerViewControllerWillEndFullScreenPresentation(platform::PlayerViewController& controller,
                                                            const std::shared_ptr<platform::TransitionCoordinator>& coordinator) override;

    // The like count in a few characters: "999", "1K", "1.1K", "2.0K", "1000.0K", "1M", "2.5M".
    static std::string formattedCount(double count);
    // The like toggle's two animated steps: the count text and the filled or outlined thumb.
    void showLikeAnimationStep(bool liked);

    void awakeFromNib() override;
    void layoutSubviews() override;
    void prepareForReuse() override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    void describeInto(platform::DescribeNode& node) const override;

protected:
    // The page's text size stays between large and extra-extra-extra-large.
    platform::TraitCollection inheritedTraits() const override;

private:
    // The initial values of the fields below that need complete types.
    static std::shared_ptr<HLSClosedCaptionFilterer> makeClosedCaptionFilterer();
    static std::shared_ptr<platform::DispatchQueue> makeResourceLoaderQueue();
    static std::shared_ptr<platform::PlayerViewController> makePlayerController();

    std::weak_ptr<ZOVAPlusScrollViewCell> weakSelf();
    void declareOutlets();
    // One second of progress: the viewed step at 10 %, the completed step at 75 %.
    void progressTick(const std::shared_ptr<NUVZovaPlusAsset>& asset, bool viewAsMode, const platform::Value& attributes);
    void removePlaybackObservers();
    std::shared_ptr<const platform::MediaSelectionGroup> legibleGroup(const std::shared_ptr<platform::PlayerItem>& item) const;
    bool isDescriptionTruncated() const;
    void loadStillImage(const std::shared_ptr<NUVZovaPlusAsset>& asset);
    // The description's lines and the related panel's arrangement for the text size around the page.
    void applyTextSizeLayout();

    std::weak_ptr<platform::View> closeButtonContainerView_;
    std::weak_ptr<platform::Button> closeButton_;
    std::weak_ptr<platform::View> fullScreenButtonContainerView_;
    std::weak_ptr<platform::Button> fullScreenButton_;
    std::weak_ptr<platform::View> actionMenuButtonContainerView_;
    std::weak_ptr<platform::Button> actionMenuButton_;
    std::weak_ptr<platform::TextView> contentTextView_;
    std::weak_ptr<platform::LayoutConstraint> likeButtonWidthConstraint_;
    std::weak_ptr<platform::View> likeButtonContainerView_;
    std::weak_ptr<platform::Button> likeButton_;
    std::weak_ptr<platform::ImageView> staticImageView_;
    std::weak_ptr<platform::View> cellContentView_;
    std::weak_ptr<platform::View> videoView_;
    std::weak_ptr<platform::View> replayButtonContainerView_;
    std::weak_ptr<platform::Button> replayButton_;
    std::weak_ptr<platform::View> playButtonContainerView_;
    std::weak_ptr<platform::Button> playButton_;
    std::weak_ptr<platform::View> pauseButtonContainerView_;
    std::weak_ptr<platform::Button> pauseButton_;
    std::weak_ptr<platform::ImageView> likeAnimatedImage_;
    std::weak_ptr<platform::View> thumbsUpAnimationView_;
    std::weak_ptr<platform::View> circleAnimationView_;
    std::weak_ptr<platform::StackView> likeButtonStackView_;
    std::weak_ptr<platform::Label> likeCountLabel_;
    std::weak_ptr<platform::View> relatedResourceContainerView_;
    std::weak_ptr<platform::StackView> relatedResourceStackView_;
    std::weak_ptr<platform::StackView> relatedResourceContentStackView_;
    std::weak_ptr<platform::StackView> relatedResourceLabelsStackView_;
    std::weak_ptr<platform::StackView> relatedResouceImageStackView_;
    std::weak_ptr<platform::Label> relatedResourceHeaderLabel_;
    std::weak_ptr<platform::Label> relatedResourceTitleLabel_;
    std::weak_ptr<platform::Label> relatedResourceTimeLabel_;
    std::weak_ptr<CollectionImageView> relatedCollectionImageView_;
    std::weak_ptr<ResourceImageView> relatedResourceImageView_;
    std::weak_ptr<platform::Button> moreButton_;
    std::weak_ptr<platform::View> closedCaptionsContainerView_;
    std::weak_ptr<platform::Label> closedCaptionsLabel_;
    std::weak_ptr<platform::View> viewedStatusOverlayView_;
    // The title's height: its lines at its width (a text view has no height of its own).
    std::weak_ptr<platform::LayoutConstraint> descriptionHeightConstraint_;
    // The close button's distance from the page's top and the title's from its bottom: the
    // window's safe-area insets plus the spacing, so that the page's controls move with the page.
    std::weak_ptr<platform::LayoutConstraint> chromeTopConstraint_;
    std::weak_ptr<platform::LayoutConstraint> chromeBottomConstraint_;
    static constexpr double ChromeTopSpacing = 8;
    static constexpr double ChromeBottomSpacing = 20;

    std::shared_ptr<platform::PlayerItemLegibleOutput> captionOutput_ = platform::PlayerItemLegibleOutput::make();
    bool shouldDisplayCaptions_ = true;
    std::shared_ptr<HLSClosedCaptionFilterer> closedCaptionFilterer_ = makeClosedCaptionFilterer();
    std::shared_ptr<platform::DispatchQueue> assetResourceLoaderQueue_ = makeResourceLoaderQueue();
    std::optional<std::vector<std::shared_ptr<platform::View>>> relatedResourceSpacers_;
    std::weak_ptr<platform::ViewController> parent_;
    std::optional<ZovaPlusEntry> zovaPlusAssetsAndRating_;
    std::shared_ptr<NUVGuidedLearningUserData> relatedCollection_;
    std::shared_ptr<NUVLearnAssetUserData> relatedResource_;
    std::int64_t assetID_ = 0;
    std::shared_ptr<platform::PlayerViewController> playerController_ = makePlayerController();
    bool isLiked_ = false;
    std::int64_t likeCount_ = 0;
    std::optional<platform::Player::TimeObserverToken> periodicTimeObserver_;
    platform::NotificationCenter::Observation applicationWillEnterForegroundObserver_;
    platform::NotificationCenter::Observation applicationWillResignActiveObserver_;
    bool isVideoStarted_ = true;
    platform::ImpactFeedbackGenerator generator_{platform::ImpactFeedbackGenerator::Style::Medium};
    std::weak_ptr<ZOVAPlusScrollViewCellDelegate> delegate_;
    MoreButtonHandler moreButtonClicked_;
    bool isPictureInPictureActive_ = false;
    bool didCloseButtonTapped_ = false;
    ClassicFireworkController fireworkController_;
    bool isViewed_ = false;
    bool isFullScreen_ = false;
    std::shared_ptr<const platform::MediaSelectionOption> selectedMediaOption_;
    bool isPlaying_ = false;
    std::optional<platform::URL> videolink_;

    // The player an observer was added to (a time observer belongs to its player), and the
    // notifications the page follows: the current item's end, and media selection changes.
    std::shared_ptr<platform::Player> observedPlayer_;
    platform::NotificationCenter::Observation playedToEndObserver_;
    platform::NotificationCenter::Observation mediaSelectionObserver_;
    // The page's own size category is held at most XXXL, so larger sizes arrive only as this.
    platform::NotificationCenter::Observation contentSizeCategoryObserver_;
};

}  // namespace zova
