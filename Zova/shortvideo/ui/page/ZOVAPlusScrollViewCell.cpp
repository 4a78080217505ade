/*
 * Runs one page of a short-video pager: it hosts a player, draws the controls and captions box
 * around it, and reports viewing progress. Data comes in through configure, which stores the asset
 * with its ratings and fills in title, likes and still image, and through setupPlayer, which needs
 * a live parent controller before a player can be built. startPlayback then queues the actual
 * start on the main queue. isPlaying_ steers the visible controls and the tracking, while
 * isFullScreen_ and isPictureInPictureActive_ steer who draws the captions. Since the methods
 * branch on these flags at once, a flag has to be set before the update method that reads it.
 */
#include "Zova/shortvideo/ui/page/ZOVAPlusScrollViewCell.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Platform/foundation/TextTemplate.hpp"
#include "Platform/media/loading/AssetResourceLoader.hpp"
#include "Platform/media/player/MediaAsset.hpp"
#include "Platform/media/player/MediaSelection.hpp"
#include "Platform/media/player/MediaSelectionGroup.hpp"
#include "Platform/media/player/MediaSelectionOption.hpp"
#include "Platform/media/player/PlayerItem.hpp"
#include "Platform/media/playerui/PlayerViewController.hpp"
#include "Platform/runtime/ApplicationState.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/services/MarketingAnalytics.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/controls/TextView.hpp"
#include "Platform/ui/core/Accessibility.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/archive/NUVImageAdditions.hpp"
#include "Zova/discover/ui/CollectionImageView.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/kit/ResourceImageView.hpp"
#include "Zova/kit/StringListAdditions.hpp"
#include "Zova/kit/ViewHelpers.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/media/data/HLSClosedCaptionFilterer.hpp"
#include "Zova/media/data/NUVHostedVideoLookups.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/shortvideo/ui/page/ZOVAPlusScrollViewCellDelegate.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"

namespace zova {

namespace {

std::string text(const char* key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

// Current time over duration in percent; none without an item or a duration that is a number.
std::optional<double> progressPercent(const std::shared_ptr<platform::Player>& player) {
    auto item = player ? player->currentItem() : nullptr;
    if (!item) return std::nullopt;
    const double duration = item->duration().seconds();
    const double now = player->currentTime().seconds();
    // A zero duration would divide by zero, and an infinite one would hold the result at 0, so
    // both count as unknown. At 30 seconds of 120 the result is 25.
    if (std::isnan(duration) || std::isinf(duration) || duration <= 0 || std::isnan(now)) return std::nullopt;
    return now / duration * 100;
}

// A missing asset or id goes out as 0, so events carry the same three keys in either case.
platform::Dictionary trackingAttributes(const std::shared_ptr<NUVZovaPlusAsset>& asset) {
    platform::Dictionary attributes;
    attributes.set("assetID", asset ? asset->assetID().value_or(0) : std::int64_t{0});
    attributes.set("principalAssetID", asset ? asset->principalAssetID().value_or(0) : std::int64_t{0});
    attributes.set("sourceType", std::string(ZOVAPlusScrollViewCell::SourceType));
    return attributes;
}

// Null views are skipped, so callers can pass an outlet accessor's result straight in. Passing
// false shows the view.
template <class V>
void hide(const std::shared_ptr<V>& view, bool hidden) {
    if (view) view->setHidden(hidden);
}

// The title's height is that of its lines at its width (a text view has none of its own); true
// when it changed.
bool fitDescriptionHeight(const std::shared_ptr<platform::TextView>& description, const std::shared_ptr<platform::LayoutConstraint>& height) {
    // A width of 0 means the title has not been laid out yet, and a height fitted to it would be
    // meaningless.
    if (!description || !height || description->bounds().size.width <= 0) return false;
    const double wanted = description->sizeThatFits(platform::Size{description->bounds().size.width, 0}).height;
    // Reporting no change for an equal height matters to layoutSubviews, which asks for another
    // pass on true and would otherwise do so without end.
    if (height->constant() == wanted) return false;
    height->setConstant(wanted);
    return true;
}

}  // namespace

std::shared_ptr<HLSClosedCaptionFilterer> ZOVAPlusScrollViewCell::makeClosedCaptionFilterer() {
    return std::make_shared<HLSClosedCaptionFilterer>();
}

std::shared_ptr<platform::DispatchQueue> ZOVAPlusScrollViewCell::makeResourceLoaderQueue() { return HLSClosedCaptionFilterer::makeQueue(); }

std::shared_ptr<platform::PlayerViewController> ZOVAPlusScrollViewCell::makePlayerController() {
    return std::make_shared<platform::PlayerViewController>();
}

// The observer token is valid only for the player that issued it, and that player may outlive the
// page. That is why observedPlayer_ is asked here and not whatever player the controller holds
// now.
ZOVAPlusScrollViewCell::~ZOVAPlusScrollViewCell() {
    if (periodicTimeObserver_ && observedPlayer_) observedPlayer_->removeTimeObserver(*periodicTimeObserver_);
}

// Closures given to queues, notifications and fetches capture this weak pointer, so waiting work
// does not keep a discarded page alive. shared_from_this throws when no shared_ptr owns the cell,
// so this cannot be called from a constructor.
std::weak_ptr<ZOVAPlusScrollViewCell> ZOVAPlusScrollViewCell::weakSelf() {
    return std::static_pointer_cast<ZOVAPlusScrollViewCell>(shared_from_this());
}

// Takes the superview's traits but holds the text size between Large and ExtraExtraExtraLarge. A
// smaller setting is raised to Large, and the accessibility sizes above the range come down to its
// upper end.
platform::TraitCollection ZOVAPlusScrollViewCell::inheritedTraits() const {
    auto parent = superview();
    platform::TraitCollection traits = parent ? parent->traitCollection() : platform::TraitCollection{};
    using Category = platform::ContentSizeCategory;
    auto& category = traits.preferredContentSizeCategory;
    // An unspecified size is passed on as it is; clamping it would turn "not known" into a
    // definite size.
    if (category == Category::Unspecified) return traits;
    category = std::clamp(category, Category::Large, Category::ExtraExtraExtraLarge);
    return traits;
}

// Set-up

void ZOVAPlusScrollViewCell::awakeFromNib() {
    // Does the set-up that depends on no particular video. configure later fills in what belongs
    // to one asset.
    GridCell::awakeFromNib();
    auto self = std::static_pointer_cast<ZOVAPlusScrollViewCell>(shared_from_this());
    playerController_->setAllowsVideoFrameAnalysis(false);
    playerController_->setDelegate(std::static_pointer_cast<platform::PlayerViewControllerDelegate>(self));
    layer()->setMasksToBounds(true);

    if (auto more = moreButton()) {
        more->setTitle(text("VST.ZOVAPLUS.MORE.TITLE"));
        // The base size is read at Large and FontMetrics then scales it once for the page's own
        // category. Starting from a size already scaled would enlarge it twice.
        const auto base = platform::Font::preferredFont(platform::TextStyle::Subheadline, platform::ContentSizeCategory::Large);
        const auto font = platform::FontMetrics(platform::TextStyle::Subheadline)
                              .scaledFont(platform::Font::boldSystemFont(base.pointSize()), ViewHelpers::contentSizeCategory(*this));
        if (auto label = more->titleLabel()) {
            label->setFont(font);
            label->setAdjustsFontForContentSizeCategory(true);
        }
        // A button with a configuration styles its title through that configuration, so the font
        // set on the label is not enough. The transformer holds its own copy of the font and puts
        // it on the title's attributes whenever they are resolved.
        if (auto configuration = more->configuration()) {
            configuration->titleTextAttributesTransformer = [font](platform::TextAttributes attributes) {
                attributes.font = font;
                return attributes;
            };
            configuration->contentInsets = platform::EdgeInsets{};
            more->setConfiguration(configuration);
        }
    }

    if (auto label = relatedResourceHeaderLabel()) label->setText("");
    if (auto label = relatedResourceTitleLabel()) label->setText("");
    if (auto label = relatedResourceTimeLabel()) label->setText("");
    if (auto image = relatedCollectionImageView()) {
        image->setBackgroundColor(platform::Color(0, 0, 0, 0));
        image->setImage(nullptr);
        image->setupImageView();
        image->setupProgressBar();
    }
    if (auto image = relatedResourceImageView()) {
        image->setBackgroundColor(platform::Color(0, 0, 0, 0));
        image->setImage(nullptr);
        if (auto inner = image->resourceImageView()) inner->setImage(nullptr);
        image->layer()->setBorderWidth(0.5);
        image->layer()->setBorderColor(platform::SystemColor::opaqueSeparator());
        image->layer()->setCornerRadius(6);
    }
    ViewHelpers::addBlurBackground(relatedResourceContainerView(), 10.0);

    for (const std::shared_ptr<platform::View>& button : std::vector<std::shared_ptr<platform::View>>{
             playButton(), replayButton(), fullScreenButton(), actionMenuButton(), closeButton(), likeButton()}) {
        if (!button) continue;
        button->setIsAccessibilityElement(true);
        // The trait is OR-ed in, so traits the control already has stay in place.
        button->setAccessibilityTraits(button->accessibilityTraits() | platform::AccessibilityTrait::Button);
    }
    if (auto button = replayButton()) button->setAccessibilityLabel(text("VST.ZOVAPLUS.REPLAY.ACCESSIBILITY"));
    if (auto button = fullScreenButton()) {
        auto count = likeCountLabel();
        button->setAccessibilityLabel(platform::TextTemplate::fill(text("VST.ZOVAPLUS.EXPAND.ACCESSIBILITY"),
                                                                   {count ? count->text().value_or("") : ""}));
    }
    if (auto button = closeButton()) button->setAccessibilityLabel(text("VST.CLOSE.TITLE"));
    if (auto button = likeButton()) button->setShowsLargeContentViewer(true);
    // The container and the count are not read out on their own, because the like button carries
    // the count itself: updateLikeButton puts it in the button's accessibility value.
    if (auto container = likeButtonContainerView()) container->setIsAccessibilityElement(false);
    if (auto count = likeCountLabel()) count->setIsAccessibilityElement(false);

    updateLikeCountFont();

    // None of the three playback containers shows at first. startPlayback reveals the play button
    // when there is no player and autoplay is off, updateControls reveals replay on a stop, and
    // the pause mark only flashes after a press on play.
    hide(playButtonContainerView(), true);
    hide(pauseButtonContainerView(), true);
    hide(replayButtonContainerView(), true);
    for (const std::shared_ptr<platform::Button>& button : {likeButton(), closeButton(), fullScreenButton(), actionMenuButton()})
        if (button) button->setEnabled(false);

    if (auto label = closedCaptionsLabel()) label->setText("");
    if (auto box = closedCaptionsContainerView()) {
        box->layer()->setCornerRadius(10);
        box->setHidden(true);
    }

    layoutMoreButton();

    if (auto description = contentTextView()) {
        // Two lines with a cut tail leave a truncated glyph range behind when the title is too
        // long, and that range is what isDescriptionTruncated looks for.
        description->setMaximumNumberOfLines(2);
        description->setLineBreakMode(platform::LineBreakMode::TruncateTail);
        // Without insets the height fitted in fitDescriptionHeight is that of the text lines
        // alone.
        description->setTextContainerInset(platform::EdgeInsets{});
        description->layer()->setShadowColor(platform::Color::black());
        description->layer()->setShadowOpacity(0.5);
        description->layer()->setShadowOffset(platform::Size{0, 2});
        description->layer()->setShadowRadius(2);
    }

    // The flag is cleared first because applyPlayerMode reads it: the page starts with the
    // player's own controls off and the player's own caption drawing suppressed.
    isFullScreen_ = false;
    applyPlayerMode();
    updateCaptionAvailability(playerController_->player() ? playerController_->player()->currentItem() : nullptr);

    std::weak_ptr<ZOVAPlusScrollViewCell> weak = self;
    // No object filter is given, because the page's item changes with each new link;
    // mediaSelectionDidChange compares the item instead. The closure is weak, since the cell keeps
    // the observer and a strong capture would make the two hold each other.
    mediaSelectionObserver_ = platform::NotificationCenter::defaultCenter().observe(
        platform::PlayerItem::MediaSelectionDidChangeNotification, nullptr, nullptr, [weak](const platform::Notification& note) {
            if (auto cell = weak.lock()) cell->mediaSelectionDidChange(note);
        });
}

// Recomputes the sizes that hang on the text size, the window and the like count. Each constraint
// constant is compared before it is written, because a write asks for another layout pass and
// unconditional writes would never settle.
void ZOVAPlusScrollViewCell::layoutSubviews() {
    GridCell::layoutSubviews();
    // The title's size follows the page's held text size, not the screen's.
    if (auto description = contentTextView()) {
        const auto font = platform::Font::preferredFont(platform::TextStyle::Subheadline, ViewHelpers::contentSizeCategory(*this));
        if (description->font().pointSize() != font.pointSize()) description->setFont(font);
    }
    if (fitDescriptionHeight(contentTextView(), descriptionHeightConstraint_.lock())) setNeedsLayout();
    // The window's safe area is added to the fixed spacing, so a top inset of 47 puts the upper
    // chrome at 47 plus ChromeTopSpacing. Without a window the insets count as zero, and the
    // constants are corrected by a later pass once there is one.
    const auto screen = window() ? window()->safeAreaInsets() : platform::EdgeInsets{};
    for (auto [constraint, wanted] : {std::pair{chromeTopConstraint_.lock(), screen.top + ChromeTopSpacing},
                                      std::pair{chromeBottomConstraint_.lock(), screen.bottom + ChromeBottomSpacing}})
        if (constraint && constraint->constant() != wanted) {
            constraint->setConstant(wanted);
            setNeedsLayout();
        }
    for (const std::shared_ptr<platform::View>& container :
         {playButtonContainerView(), replayButtonContainerView(), pauseButtonContainerView(), closeButtonContainerView(),
          fullScreenButtonContainerView(), actionMenuButtonContainerView()})
        ViewHelpers::addBlurBackground(container);
    layoutMoreButton();
    auto count = likeCountLabel();
    auto width = likeButtonWidthConstraint();
    if (count && width) {
        // The huge width stands for "no limit", so the label reports the width of its whole text
        // and not that of its present bounds.
        const double fitting = count->sizeThatFits(platform::Size{1e9, count->bounds().size.height}).width;
        // A count 34 points wide asks for 54. A short count falls back to MinimumLikeWidth, so the
        // button does not shrink below it.
        const double wanted = std::max(MinimumLikeWidth, fitting + 20);
        if (width->constant() != wanted) {
            width->setConstant(wanted);
            // The title's width follows: its lines are laid out and drawn again.
            setNeedsLayout();
            if (auto description = contentTextView()) description->setNeedsDisplay();
        }
    }
}

// Configure

void ZOVAPlusScrollViewCell::configure(const std::shared_ptr<NUVZovaPlusAsset>& asset, const std::shared_ptr<NUVZovaPlusRatings>& rating,
                                       const std::shared_ptr<NUVZovaPlusUserRatings>& userRating) {
    // A page reused for another video may still show the last one's panel. updateControls(true)
    // brings the panel back if there is related content.
    hide(relatedResourceContainerView(), true);
    ViewHelpers::addBlurBackground(likeButtonContainerView(), 10.0);
    if (auto ring = circleAnimationView()) {
        // Half the width as radius turns a square view into a circle: 60 points wide gives 30.
        // This uses the bounds as they are at this moment.
        ring->layer()->setCornerRadius(ring->bounds().size.width / 2);
        ring->layer()->setBorderWidth(4);
        ring->layer()->setBorderColor(platform::Color::white());
        ring->setHidden(true);
    }
    if (auto stack = likeButtonStackView()) {
        stack->setLayoutMarginsRelativeArrangement(true);
        stack->setLayoutMargins(platform::EdgeInsets{10, 10, 10, 10});
    }

    // The entry shares the asset object and does not copy it, so the flags that progressTick sets
    // on the asset during playback are the ones updateViewedOverlay reads later.
    zovaPlusAssetsAndRating_ = ZovaPlusEntry{asset, rating, userRating};
    loadRelatedContent();

    auto self = shared_from_this();
    // Actions are named by string, which the compiler cannot check against the methods. Renaming
    // close or showFullScreen means looking at these strings too.
    if (auto button = closeButton()) button->addTarget(self, "close", platform::ControlEvent::TouchUpInside);
    if (auto button = fullScreenButton()) button->addTarget(self, "showFullScreen", platform::ControlEvent::TouchUpInside);

    // Has to be set before loadStillImage runs, which uses it to find the cached file and to
    // recognise its own answer. 0 stands for no id.
    assetID_ = asset ? asset->assetID().value_or(0) : 0;

    if (auto description = contentTextView()) description->setText(asset ? asset->title().value_or(std::string()) : std::string());
    // A changed height is laid out at once, because the truncation test below reads the title's
    // laid-out lines and would otherwise judge the old ones.
    if (fitDescriptionHeight(contentTextView(), descriptionHeightConstraint_.lock())) layoutIfNeeded();
    layoutMoreButton();
    hide(moreButton(), !isDescriptionTruncated());

    likeCount_ = rating ? rating->likes().value_or(0) : 0;
    if (!userRating) {
        isLiked_ = false;
        updateLikeButton(likeCount_, false);
    } else {
        isLiked_ = userRating->liked().value_or(false);
        updateLikeButton(likeCount_, isLiked_);
        // An absent value differs from false: it leaves isViewed_ and the controls as they were.
        // True puts the page into its stopped look, false into its playing look.
        if (auto viewed = userRating->viewed()) {
            isViewed_ = *viewed;
            updateControls(isViewed_);
            // Comes after updateControls on purpose. That method sets the overlay by its own rule,
            // from isPlaying_ or to hidden, and here the user's viewed flag has to win.
            hide(viewedStatusOverlayView(), !isViewed_);
        }
    }

    loadStillImage(asset);
}

// Prefers a local copy of the still and fetches only when there is none at the expected path and
// the asset has an address. The fetch answers later, when the page may already belong to another
// asset.
void ZOVAPlusScrollViewCell::loadStillImage(const std::shared_ptr<NUVZovaPlusAsset>& asset) {
    auto& fetcher = NUVNetworkImageFetcher::sharedInstance();
    auto path = fetcher.imagePathForType(StillImageType, assetID_);
    if (path && NUVImageAdditions::existsAtPath(*path, StillImageCache)) {
        if (auto image = NUVImageAdditions::cachedImageOrContentsOfFile(*path, StillImageCache))
            if (auto still = staticImageView()) still->setImage(std::make_shared<platform::Image>(*image));
        return;
    }
    std::optional<std::string> url;
    if (asset && asset->staticImageURL()) url = std::string(*asset->staticImageURL());
    if (!url) return;
    auto weak = weakSelf();
    fetcher.fetchImageURL(url, StillImageType, assetID_,
                          [weak](const std::optional<std::int64_t>& itemID, const std::shared_ptr<platform::Image>& image) {
                              // Views may only be touched on the main thread, so the result hops
                              // there first. An answer without an id counts as 0 and is therefore
                              // dropped by a page that has a real id.
                              platform::DispatchQueue::main()->async([weak, id = itemID.value_or(0), image] {
                                  auto cell = weak.lock();
                                  // A page reused for another video keeps that video's still.
                                  if (!cell || id != cell->assetID_) return;
                                  if (auto still = cell->staticImageView()) still->setImage(image);
                              });
                          });
}

// Looks for a line whose glyphs were cut off. The answer is only as fresh as the last text layout,
// so font, width and height have to be settled before it is asked.
bool ZOVAPlusScrollViewCell::isDescriptionTruncated() const {
    auto description = contentTextView_.lock();
    if (!description) return false;
    for (const auto& fragment : description->lineFragments())
        if (fragment.truncatedGlyphRange) return true;
    return false;
}

// Keeps the title's text clear of the more button by giving the text view a rectangle to flow
// around. Nothing happens until the button's title has a width, or while the description fits
// without being cut.
void ZOVAPlusScrollViewCell::layoutMoreButton() {
    auto more = moreButton();
    auto description = contentTextView();
    if (!more || !description) return;
    auto title = more->titleLabel();
    if (!title || title->bounds().size.width <= 0) return;
    if (!isDescriptionTruncated()) return;
    const platform::Rect button = more->frame();
    const platform::Rect label = title->frame();
    // The label's origin lies inside the button, so the two origins are added. With the button at
    // (200, 20), its label at (4, 0) and 40 by 18 in size, the rectangle starts at (209, 25) and
    // is 40 by 8. Trimming 5 points at top and bottom keeps it from also pushing text out of a
    // line it barely touches.
    const platform::Rect exclusion{button.origin.x + label.origin.x + 5, button.origin.y + label.origin.y + 5, title->bounds().size.width,
                                   title->bounds().size.height - 10};
    // This runs in each layout pass. Setting the same rectangle again would request yet another
    // pass, so an equal one ends here.
    if (description->exclusionRects().size() == 1 && description->exclusionRects().front() == exclusion) return;
    description->setExclusionRects({exclusion});
    if (auto parent = description->superview()) parent->setNeedsLayout();
}

// Player

void ZOVAPlusScrollViewCell::setupPlayer(const std::shared_ptr<platform::ViewController>& parent, const platform::URL& url) {
    // The parent must be in place before the link, because setVideolink may build the player
    // straight away and reloadPlayer gives up without a parent.
    parent_ = parent;
    setVideolink(url);
}

void ZOVAPlusScrollViewCell::setVideolink(std::optional<platform::URL> url) {
    // The same address again builds nothing, unless the first try had no parent to build with.
    const bool changed = url != videolink_;
    videolink_ = std::move(url);
    // Clearing the link leaves an existing player alone. After releasePlayer the controller has no
    // player, so even the same address builds a new one.
    if (videolink_ && (changed || !playerController_->player())) reloadPlayer(*videolink_);
}

// Builds asset, item and player for the address, swaps the player into the one controller the page
// keeps, and hosts that controller's view if it is not hosted yet. Without a live parent it does
// nothing, and setVideolink tries again on the next call.
void ZOVAPlusScrollViewCell::reloadPlayer(const platform::URL& url) {
    auto parent = parent_.lock();
    if (!parent) return;
    auto asset = platform::MediaAsset::make(url);
    // The filterer is attached before an item is made from the asset, so it is in place by the
    // time the player starts to load.
    asset->resourceLoader()->setDelegate(closedCaptionFilterer_, assetResourceLoaderQueue_);
    auto item = platform::PlayerItem::make(asset);
    auto player = platform::Player::make(item);

    // The old player goes quietly: no sound from a page that shows another video.
    if (auto old = playerController_->player()) {
        old->pause();
        // The observer is taken off while the old player is still at hand. The token would be
        // useless for the new player, and clearing both fields together keeps later removals from
        // using a stale pair.
        if (periodicTimeObserver_ && observedPlayer_ == old) {
            old->removeTimeObserver(*periodicTimeObserver_);
            periodicTimeObserver_.reset();
            observedPlayer_.reset();
        }
    }
    playerController_->setPlayer(player);

    auto view = playerController_->view();
    auto host = videoView();
    // Parent and host view are checked separately and touched only when they differ. On a second
    // link in the same place, just the player is replaced and no duplicate constraints are added.
    if (playerController_->parent().get() != parent.get()) {
        if (playerController_->parent()) playerController_->removeFromParent();
        parent->addChild(playerController_);
    }
    if (host && view->superview().get() != host.get()) {
        view->removeFromSuperview();
        view->setFrame(host->frame());
        // Constraints derived from the frame would clash with the four anchors activated below.
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        host->addSubview(view);
        platform::LayoutConstraint::activate({view->centerXAnchor().constraintEqualTo(host->centerXAnchor()),
                                              view->centerYAnchor().constraintEqualTo(host->centerYAnchor()),
                                              view->widthAnchor().constraintEqualTo(host->widthAnchor()),
                                              view->heightAnchor().constraintEqualTo(host->heightAnchor())});
        // View controller containment has a fixed order: addChild first, then the view goes into
        // the hierarchy, and this call closes the move.
        playerController_->didMoveToParent(parent.get());
    }

    auto weak = weakSelf();
    // Filtered to this item, so another page's video reaching its end is not heard here. The
    // assignment also drops the observer of the previous item.
    playedToEndObserver_ = platform::NotificationCenter::defaultCenter().observe(
        platform::PlayerItem::DidPlayToEndTimeNotification, item.get(), nullptr, [weak](const platform::Notification& note) {
            if (auto cell = weak.lock()) cell->playerDidFinishPlayingWithNote(note);
        });
}

// Finds the group of subtitle and caption choices. Null means there is no item, no asset or no
// such group, and callers test for it.
std::shared_ptr<const platform::MediaSelectionGroup> ZOVAPlusScrollViewCell::legibleGroup(const std::shared_ptr<platform::PlayerItem>& item) const {
    if (!item || !item->asset()) return nullptr;
    return item->asset()->mediaSelectionGroup(platform::MediaCharacteristic::Legible);
}

// Queues a step that starts the player, or deals with there being none yet. Because the step runs
// later, even when not delayed, whatever the caller does right after this call happens before
// playback starts.
void ZOVAPlusScrollViewCell::startPlayback(bool seekToStart, bool delayed) {
    isPictureInPictureActive_ = false;
    auto weak = weakSelf();
    auto step = [weak, seekToStart] {
        auto cell = weak.lock();
        if (!cell) return;
        auto player = cell->playerController_->player();
        // The close flag is read when the step runs and not when it is queued, so closing the page
        // during StartDelay still cancels the start.
        if (player && !cell->didCloseButtonTapped_) {
            cell->isFullScreen_ = false;
            cell->applyPlayerMode();
            // Must precede the calls below. With isPlaying_ false, beginPlaybackTracking would
            // normally log a tap and return without installing the time observer.
            cell->isPlaying_ = true;
            cell->updateViewedOverlay();
            cell->beginPlaybackTracking();
            cell->updateControls(false);
            if (seekToStart) player->seek(platform::MediaTime::zero());
            player->play();
            auto item = player->currentItem();
            if (!item) return;
            if (auto group = cell->legibleGroup(item)) {
                // The stored locale is tried first. If it is absent or has no match in this item,
                // the first candidate is tried, but only when the stored locale is not itself a
                // candidate. With "fr" stored, not a candidate and not on offer, and candidates
                // "en" and "es", "en" is tried and "es" is not.
                auto preference = NUVHostedVideoLookups::preferredSubtitleLocale();
                bool applied = preference.storedLocale && NUVHostedVideoLookups::selectSubtitle(*preference.storedLocale, *group, *item);
                if (!applied && !preference.storedLocaleIsCandidate && !preference.candidateLocales.empty())
                    (void)NUVHostedVideoLookups::selectSubtitle(preference.candidateLocales.front(), *group, *item);
            }
            // A replay comes through here with the same item. Removing the last output first keeps
            // the item from delivering each caption twice.
            item->removeOutput(cell->captionOutput_);
            auto output = platform::PlayerItemLegibleOutput::make();
            // The text arrives at this cell through the delegate, so the player must not draw the
            // same captions into the video as well.
            output->setSuppressesPlayerRendering(true);
            output->setDelegate(std::static_pointer_cast<platform::PlayerItemLegibleOutputDelegate>(cell), platform::DispatchQueue::main());
            item->addOutput(output);
            // Kept because applyPlayerMode switches caption drawing on this very output, and the
            // next start has to remove it.
            cell->captionOutput_ = output;
            return;
        }
        auto replay = cell->replayButtonContainerView();
        // These conditions end the waiting for a player: the page was closed, playback is already
        // under way, or the replay button is on show.
        if (cell->didCloseButtonTapped_ || cell->isPlaying_ || (replay && !replay->isHidden())) return;
        if (platform::Accessibility::shared().settings().videoAutoplay) {
            hide(cell->playButtonContainerView(), true);
            // With autoplay on, the step queues itself again until a player turns up or one of the
            // conditions above holds. The retry asks for the delay, as an undelayed one would keep
            // the main queue busy.
            cell->startPlayback(true, true);
        } else {
            hide(cell->playButtonContainerView(), false);
        }
    };
    if (delayed)
        platform::DispatchQueue::main()->asyncAfter(StartDelay, step);
    else
        platform::DispatchQueue::main()->async(step);
}

// Pauses and shows the stopped look but keeps the player, so that replay can use it again.
// releasePlayer is the one that lets the player go.
void ZOVAPlusScrollViewCell::stopPlayback() {
    auto player = playerController_->player();
    if (!player) return;
    player->pause();
    // Cleared before the two updates, because updateControls(true) reads it and would keep the
    // replay button and the overlay hidden while it is true.
    isPlaying_ = false;
    updateViewedOverlay();
    updateControls(true);
    // Only the time observer goes. The foreground observer may stay, since its closure tests
    // isPlaying_ and does not restart a stopped page.
    if (periodicTimeObserver_ && observedPlayer_) observedPlayer_->removeTimeObserver(*periodicTimeObserver_);
    periodicTimeObserver_.reset();
    observedPlayer_.reset();
}

// Gives up the player and its item, unlike stopPlayback, and leaves the visible controls to the
// caller. The stored link stays, so setting it again rebuilds the player.
void ZOVAPlusScrollViewCell::releasePlayer() {
    auto player = playerController_->player();
    if (!player) return;
    player->pause();
    if (periodicTimeObserver_ && observedPlayer_ == player) {
        player->removeTimeObserver(*periodicTimeObserver_);
        periodicTimeObserver_.reset();
        observedPlayer_.reset();
    }
    // The end observer was filtered to the item that is about to go, so it is dropped along with
    // it.
    playedToEndObserver_ = {};
    player->replaceCurrentItem(nullptr);
    playerController_->setPlayer(nullptr);
    isPlaying_ = false;
}

// Shows just the still picture without the playback controls. Neither isPlaying_ nor the player is
// touched, so stopping the sound is a separate step.
void ZOVAPlusScrollViewCell::showStillImage() {
    hide(videoView(), true);
    hide(playButtonContainerView(), true);
    hide(replayButtonContainerView(), true);
    hide(relatedResourceContainerView(), true);
    hide(staticImageView(), false);
}

// Switches between two looks: the stopped one with still image, replay button and related panel,
// and the playing one with the video alone. In the stopped look, replay and the viewed overlay
// also depend on isPlaying_, so that flag must be current before the call. The play button is
// hidden in both.
void ZOVAPlusScrollViewCell::updateControls(bool stopped) {
    if (stopped) {
        hide(videoView(), true);
        hide(playButtonContainerView(), true);
        hide(replayButtonContainerView(), isPlaying_);
        hide(viewedStatusOverlayView(), isPlaying_);
        auto panel = relatedResourceContainerView();
        if (relatedResource_ || relatedCollection_) {
            hide(panel, false);
            // Tells assistive technology that the screen changed and offers the panel as the place
            // to move focus to.
            platform::Accessibility::shared().post(platform::Accessibility::PostKind::LayoutChanged, panel);
        } else {
            hide(panel, true);
        }
        hide(staticImageView(), false);
        if (auto button = replayButton()) button->addTarget(shared_from_this(), "replay", platform::ControlEvent::TouchUpInside);
    } else {
        hide(videoView(), false);
        hide(playButtonContainerView(), true);
        hide(replayButtonContainerView(), true);
        hide(relatedResourceContainerView(), true);
        hide(staticImageView(), true);
        hide(viewedStatusOverlayView(), true);
    }
}

// While playing, this puts up the playing look, which hides the overlay. When not playing it can
// only show the overlay and leaves hiding to updateControls. The overlay needs a completed asset
// and at least 95 percent: in a 120-second video, 114 seconds is enough and 110 is not.
void ZOVAPlusScrollViewCell::updateViewedOverlay() {
    if (isPlaying_) {
        updateControls(false);
        return;
    }
    auto progress = progressPercent(playerController_->player());
    if (!progress) return;
    auto asset = zovaPlusAssetsAndRating_ ? zovaPlusAssetsAndRating_->zovaPlusAsset : nullptr;
    if (asset && asset->isCompleted().value_or(false) && *progress >= 95) hide(viewedStatusOverlayView(), false);
}

// Brings the player in line with the two mode flags. Inline, the page shows the captions and the
// player's own drawing is suppressed; in full screen and picture in picture the player draws them.
// captionOutput_ is used without a null test, so it has to hold an output before the first call.
void ZOVAPlusScrollViewCell::applyPlayerMode() {
    playerController_->setShowsPlaybackControls(isFullScreen_);
    // Returns before the picture-in-picture permission is set. With isFullScreen_ false, the last
    // line would withdraw that permission while the small window is in use.
    if (isPictureInPictureActive_) {
        captionOutput_->setSuppressesPlayerRendering(false);
        return;
    }
    captionOutput_->setSuppressesPlayerRendering(!isFullScreen_);
    playerController_->setAllowsPictureInPicturePlayback(isFullScreen_);
}

// Hides the captions box when no legible option is selected, which includes having no item or no
// legible group. A selected option does not show the box by itself, it only raises the flag.
void ZOVAPlusScrollViewCell::updateCaptionAvailability(const std::shared_ptr<platform::PlayerItem>& item) {
    if (item)
        if (auto group = legibleGroup(item); group && item->currentMediaSelection().selectedMediaOption(*group)) {
            shouldDisplayCaptions_ = true;
            return;
        }
    hide(closedCaptionsContainerView(), true);
}

void ZOVAPlusScrollViewCell::mediaSelectionDidChange(const platform::Notification& note) {
    // Any item's change arrives here: only the page's own item is looked at.
    auto player = playerController_->player();
    auto item = player ? player->currentItem() : nullptr;
    if (item && note.object == item.get()) updateCaptionAvailability(item);
}

// Tracking

void ZOVAPlusScrollViewCell::removePlaybackObservers() {
    // beginPlaybackTracking calls this before it adds new observers. It runs again on replay and
    // on return to the foreground, and without the removal each run would add one more tick per
    // second.
    if (periodicTimeObserver_ && observedPlayer_) observedPlayer_->removeTimeObserver(*periodicTimeObserver_);
    periodicTimeObserver_.reset();
    observedPlayer_.reset();
    applicationWillEnterForegroundObserver_.reset();
    applicationWillResignActiveObserver_.reset();
}

// Sends the analytics for a start and then renews the observers that follow playback. It needs the
// entry stored by configure and does nothing without it.
void ZOVAPlusScrollViewCell::beginPlaybackTracking() {
    if (!zovaPlusAssetsAndRating_) return;
    auto asset = zovaPlusAssetsAndRating_->zovaPlusAsset;
    const platform::Dictionary attributes = trackingAttributes(asset);
    auto& session = NUVAppSession::sharedSession();
    // Holds back the metrics events in view-as sessions: the captures below test it, and
    // progressTick returns early on it. The marketing state depends instead on the learner's own
    // analytics setting.
    const bool viewAsMode = session.isViewAsMode();

    if (asset && asset->assetID() && asset->principalAssetID() && asset->principalAssetTitle()) {
        platform::Dictionary state = NUVCommon::analyiticsMetaData();
        state.set("assetid", std::to_string(*asset->assetID()));
        state.set("page_title", *asset->principalAssetTitle());
        state.set("principal_asset_id", std::to_string(*asset->principalAssetID()));
        state.set("content_id", std::string(SourceType));
        if (auto learner = session.learnerDetails(); learner && learner->productAnalyticsEnabled)
            platform::MarketingAnalytics::trackState(AnalyticsStateName, state);
    }

    // replay calls this method before its delayed start. After a stop isPlaying_ is false, so that
    // call logs the tap and ends here; the start step calls again with the flag true and gets
    // through to the observers.
    if (!isPlaying_ && !viewAsMode) {
        NUVMetricsEvent::captureEvent(NUVMetricsEvent::ContentTappedEventAgain, attributes);
        return;
    }
    // Cleared on first use, so a return to the foreground, which runs this method again, does not
    // report a second start.
    if (isVideoStarted_) {
        isVideoStarted_ = false;
        if (!viewAsMode) NUVMetricsEvent::captureEvent(NUVMetricsEvent::VideoStartedEvent, attributes);
    }

    removePlaybackObservers();
    auto weak = weakSelf();
    if (auto player = playerController_->player()) {
        const platform::Value tickAttributes(attributes);
        // One unit at a timescale of one is a tick per second of playback. Ticks are delivered on
        // the main queue because progressTick updates views.
        periodicTimeObserver_ = player->addPeriodicTimeObserver(
            platform::MediaTime::make(1, 1), platform::DispatchQueue::main(), [weak, asset, viewAsMode, tickAttributes](const platform::MediaTime&) {
                if (auto cell = weak.lock()) cell->progressTick(asset, viewAsMode, tickAttributes);
            });
        // Remembered beside the token, since the controller may hold a different player by the
        // time the observer is removed.
        observedPlayer_ = player;
    }
    auto& center = platform::NotificationCenter::defaultCenter();
    applicationWillEnterForegroundObserver_ = center.observe(
        platform::ApplicationState::WillEnterForegroundNotification, nullptr, platform::DispatchQueue::main(),
        [weak](const platform::Notification&) {
            // The conditions are read after the delay, so a stop or close in the meantime wins.
            // The inner closure has its own weak copy, because beginPlaybackTracking replaces the
            // observer that launched it.
            platform::DispatchQueue::main()->asyncAfter(ForegroundResumeDelay, [weak] {
                auto cell = weak.lock();
                if (!cell) return;
                auto player = cell->playerController_->player();
                if (!player || !cell->isPlaying_ || cell->didCloseButtonTapped_) return;
                player->play();
                cell->isPlaying_ = true;
                cell->updateViewedOverlay();
                cell->beginPlaybackTracking();
                cell->updateControls(false);
            });
        });
    applicationWillResignActiveObserver_ = center.observe(
        platform::Application::WillResignActiveNotification, nullptr, platform::DispatchQueue::main(), [weak](const platform::Notification&) {
            auto cell = weak.lock();
            // Only in full screen are the player's own controls on, and there the viewer can pause
            // without the page's buttons being involved. isPlaying_ is therefore read back from
            // the player, and the foreground handler then does not restart a video the viewer had
            // paused.
            if (!cell || !cell->isFullScreen_) return;
            auto player = cell->playerController_->player();
            cell->isPlaying_ = player && player->timeControlStatus() == platform::Player::TimeControlStatus::Playing;
            cell->updateViewedOverlay();
        });
}

// Runs once per second of playback and reports two marks, 10 and 75 percent. For a 120-second
// video these fall at 12 and 90 seconds. A jump straight to 80 percent passes both tests in the
// same tick.
void ZOVAPlusScrollViewCell::progressTick(const std::shared_ptr<NUVZovaPlusAsset>& asset, bool viewAsMode, const platform::Value& attributes) {
    // Without an asset there are no flags to hold the steps to once: nothing is counted.
    if (viewAsMode || !asset) return;
    auto progress = progressPercent(playerController_->player());
    if (!progress) return;
    auto dictionary = attributes.dictionary() ? std::optional<platform::Dictionary>(*attributes.dictionary()) : std::nullopt;
    // The flag lives on the asset and not on the page, so replaying the video or showing the same
    // asset object on another page does not count the view again.
    if (*progress >= 10 && !asset->isViewedPartially().value_or(false)) {
        asset->setIsViewedPartially(true);
        NUVMetricsEvent::captureEvent(NUVMetricsEvent::ContentViewedEventAgain, dictionary);
        isPlaying_ = true;
        updateViewedOverlay();
        if (auto host = delegate()) host->setDidEventTriggered(true);
    }
    if (*progress >= 75 && !asset->isCompleted().value_or(false)) {
        asset->setIsCompleted(true);
        NUVMetricsEvent::captureEvent(NUVMetricsEvent::ContentCompletedEventAgain, dictionary);
    }
}

// Actions

void ZOVAPlusScrollViewCell::playButtonPressed(const std::shared_ptr<platform::Object>&) {
    if (!playerController_->player()) {
        // With no player there is nothing to start, so the host is asked to check the network and
        // reload. replay and showFullScreen fall back in the same way.
        if (auto host = delegate()) host->checkNetworkAndReload();
        return;
    }
    auto play = playButtonContainerView();
    auto pause = pauseButtonContainerView();
    if (play && pause) pause->layer()->setCornerRadius(play->bounds().size.width / 2);
    hide(play, true);
    if (pause) {
        pause->setHidden(false);
        // The pause mark is shown at full strength, fades for half a second and is then hidden.
        // The alpha has to be restored on each press, because the previous fade left it at 0.
        pause->setAlpha(1);
        std::weak_ptr<platform::View> weakPause = pause;
        platform::View::animate(
            0.5, [weakPause] {
                if (auto view = weakPause.lock()) view->setAlpha(0);
            },
            [weakPause](bool) {
                if (auto view = weakPause.lock()) view->setHidden(true);
            });
    }
    startPlayback(false, false);
    // startPlayback has only queued its step, so the page takes on its playing look here and does
    // not wait for the step to run.
    isPlaying_ = true;
    updateViewedOverlay();
    if (play) play->layer()->setCornerRadius(play->bounds().size.width / 2);
}

void ZOVAPlusScrollViewCell::replay() {
    if (!playerController_->player()) {
        if (auto host = delegate()) host->checkNetworkAndReload();
        return;
    }
    // Raising the flag lets the tracking pass inside the queued start report this run as a new
    // start of the video.
    isVideoStarted_ = true;
    beginPlaybackTracking();
    startPlayback(true, true);
}

void ZOVAPlusScrollViewCell::showFullScreen() {
    if (!playerController_->player()) {
        if (auto host = delegate()) host->checkNetworkAndReload();
        return;
    }
    // The mode is applied before the transition, so the player already has its controls, its own
    // captions and picture in picture allowed when it fills the screen.
    isFullScreen_ = true;
    applyPlayerMode();
    updateControls(false);
    playerController_->enterFullScreen(true, false);
}

// Stops the video, asks the host to close the pager and leaves a mark. Start steps and foreground
// resumes still waiting in the queue test that mark and give up, so the sound does not come back
// after closing.
void ZOVAPlusScrollViewCell::close() {
    stopPlayback();
    if (auto host = delegate()) host->closePager();
    didCloseButtonTapped_ = true;
}

// In full screen or picture in picture the player stays on view, so it is rewound to the
// beginning. On the page itself the stopped look with the replay button takes its place.
void ZOVAPlusScrollViewCell::playerDidFinishPlayingWithNote(const platform::Notification&) {
    isPlaying_ = false;
    updateViewedOverlay();
    auto player = playerController_->player();
    if ((isFullScreen_ || isPictureInPictureActive_) && player)
        player->seek(platform::MediaTime::zero());
    else
        updateControls(true);
}

void ZOVAPlusScrollViewCell::moreTextTapped(const std::shared_ptr<platform::Object>& sender) {
    auto description = contentTextView();
    // A sender that is not a view gives a null source and the text is still passed on. The
    // callback receives the whole title, not the two lines on screen.
    auto source = std::dynamic_pointer_cast<platform::View>(sender);
    if (!description || !moreButtonClicked_) return;
    const std::string whole = description->text();
    if (whole.empty()) return;
    moreButtonClicked_(source, whole);
}

// The like button

void ZOVAPlusScrollViewCell::updateLikeCountFont() {
    auto count = likeCountLabel();
    if (!count) return;
    auto base = platform::Font::preferredFont(platform::TextStyle::Subheadline, platform::ContentSizeCategory::Large);
    auto bold = base.withSymbolicTraits(platform::FontTrait::Bold);
    // Asking for bold may yield a font without that trait, so the result is checked and the plain
    // font of the same size is used instead.
    count->setFont((bold.symbolicTraits() & platform::FontTrait::Bold) ? bold : base);
}

// The selected state follows the argument, while the symbol and the spoken label follow isLiked_.
// Callers must therefore update isLiked_ first, or the button would disagree with itself.
void ZOVAPlusScrollViewCell::updateLikeButton(std::int64_t count, bool liked) {
    auto button = likeButton();
    auto label = likeCountLabel();
    auto image = likeAnimatedImage();
    if (button) button->setSelected(liked);
    std::shared_ptr<platform::Image> symbol = platform::systemImageNamed(isLiked_ ? "hand.thumbsup.fill" : "hand.thumbsup");
    if (button) button->setAccessibilityLabel(text(isLiked_ ? "VST.ZOVAPLUS.LIKED.ACCESSIBILITY" : "VST.ZOVAPLUS.LIKE.ACCESSIBILITY"));
    if (image) image->setImage(symbol);
    if (label) label->setText(formattedCount(static_cast<double>(count)));
    if (!button) return;
    // Read back from the label, so the spoken value and the enlarged title carry exactly the text
    // on screen. Without a label they get an empty count.
    const std::string shown = label ? label->text().value_or("") : "";
    const std::string value = platform::TextTemplate::fill(text("VST.ZOVAPLUS.LIKES.ACCESSIBILITY"), {shown});
    button->setAccessibilityValue(value);
    // These are the phrases accepted for voice input. Blank ones, such as from an empty
    // translation, are left out.
    button->setAccessibilityUserInputLabels(StringListAdditions::nonBlankStrings({text("VST.ZOVAPLUS.LIKE.ACCESSIBILITY"), value}));
    button->setLargeContentTitle(shown);
    button->setLargeContentImage(symbol);
    // The like button's width is worked out in layoutSubviews, so a new count needs a pass to fit.
    setNeedsLayout();
}

// Changes only what the animation shows, the number and the thumb. The selected state and the
// accessibility texts stay as updateLikeButton last set them.
void ZOVAPlusScrollViewCell::showLikeAnimationStep(bool liked) {
    if (auto label = likeCountLabel()) label->setText(formattedCount(static_cast<double>(likeCount_)));
    if (auto image = likeAnimatedImage()) image->setImage(platform::systemImageNamed(liked ? "hand.thumbsup.fill" : "hand.thumbsup"));
}

// Grows a ring around the thumb while its border thins out, then adds a vibration and sparks. The
// ring goes from half to one and a half times its size, so one 40 points wide grows from 20 to 60.
void ZOVAPlusScrollViewCell::playLikeAnimation() {
    auto ring = circleAnimationView();
    auto thumb = likeAnimatedImage();
    if (ring) {
        ring->setAlpha(1);
        ring->setHidden(false);
        ring->layer()->setBorderWidth(14);
        ring->setTransform(platform::AffineTransform::makeScale(0.5, 0.5));
        std::weak_ptr<platform::View> weakRing = ring;
        platform::View::animate(
            0.5, 0, 0,
            [weakRing] {
                if (auto view = weakRing.lock()) {
                    view->setTransform(platform::AffineTransform::makeScale(1.5, 1.5));
                    view->layer()->setBorderWidth(0.5);
                }
            },
            [weakRing](bool) {
                // The scale is undone after hiding, so the ring does not keep its enlarged size
                // for its next use and the reset is not seen.
                if (auto view = weakRing.lock()) {
                    view->setHidden(true);
                    view->setTransform(platform::AffineTransform::identity());
                }
            });
    }
    if (thumb) ViewHelpers::addRotationAnimation(thumb);
    hide(ring, false);
    auto weak = weakSelf();
    // Vibration and sparks are set off together after the delay. The page may be gone by then,
    // hence the weak pointer.
    platform::DispatchQueue::main()->asyncAfter(LikeSparksDelay, [weak] {
        auto cell = weak.lock();
        if (!cell) return;
        cell->generator_.prepare();
        cell->generator_.impactOccurred();
        if (auto image = cell->likeAnimatedImage())
            cell->fireworkController_.addFireworks(4, 8, image, true, platform::Size{4, 4}, 45, 10, 0.3);
    });
}

// Description

void ZOVAPlusScrollViewCell::describeInto(platform::DescribeNode& node) const {
    // Builds a word list of the page's state, taking most of it from what the views show and not
    // from the flags behind them. Being const, it locks the stored outlets directly.
    GridCell::describeInto(node);
    if (assetID_ != 0) node.addWord("asset: " + std::to_string(assetID_));
    if (auto description = contentTextView_.lock(); description && !description->text().empty())
        node.addWord("title: " + description->text());
    if (auto more = moreButton_.lock(); more && !more->isHidden()) node.addWord("more");
    if (auto count = likeCountLabel_.lock(); count && count->text()) node.addWord("likes: " + *count->text());
    if (isLiked_) node.addWord("liked");
    node.addWord(isPlaying_ ? "playing" : "stopped");
    if (isFullScreen_) node.addWord("full screen");
    if (isPictureInPictureActive_) node.addWord("picture in picture");
    if (auto overlay = viewedStatusOverlayView_.lock(); overlay && !overlay->isHidden()) node.addWord("viewed overlay");
    if (auto play = playButtonContainerView_.lock(); play && !play->isHidden()) node.addWord("play button");
    if (auto replay = replayButtonContainerView_.lock(); replay && !replay->isHidden()) node.addWord("replay button");
    if (auto panel = relatedResourceContainerView_.lock(); panel && !panel->isHidden()) node.addWord("related panel");
    if (auto captions = closedCaptionsContainerView_.lock(); captions && !captions->isHidden()) node.addWord("captions");
    // An image view without a picture can be unhidden and still show nothing, so the picture
    // itself is tested as well.
    if (auto still = staticImageView_.lock(); still && still->image() && !still->isHidden()) node.addWord("still");
    if (didCloseButtonTapped_) node.addWord("closed");
}

}  // namespace zova
