/*
 * Shows one spotlight as a large card with a picture or a muted looping video above an eyebrow and
 * a title. configure stores the spotlight, fills the texts and starts loadMedia, which picks a
 * source for light or dark style and shows a local file or fetches it first. Loads finish later,
 * often after the cell has been reused, so each load takes a new generation_ and most callbacks
 * check it before touching a view; the video download compares the spotlight instead. Views and
 * the shared download table are used on the main thread only.
 */
#include "Zova/discover/tab/LargeFeaturedCollectionViewCell.hpp"

#include <functional>
#include <map>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/Text.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/media/player/PlayerItem.hpp"
#include "Platform/media/player/PlayerLooper.hpp"
#include "Platform/media/player/QueuePlayer.hpp"
#include "Platform/media/playerui/PlayerViewController.hpp"
#include "Platform/net/HTTPURLResponse.hpp"
#include "Platform/net/URLRequest.hpp"
#include "Platform/net/URLSession.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Accessibility.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/archive/NUVImageAdditions.hpp"
#include "Zova/discover/data/NUVDiscoverNetworkService.hpp"
#include "Zova/discover/data/NUVSpotlight.hpp"
#include "Zova/discover/tab/SpotlightCellTexts.hpp"
#include "Zova/foundation/NUVCommonContent.hpp"
#include "Zova/kit/ImageHelpers.hpp"
#include "Zova/kit/ViewHelpers.hpp"
#include "Zova/store/NUVCommonMedia.hpp"

namespace zova {

namespace {

using platform::ContentSizeCategory;
using Text = std::optional<std::string>;

constexpr double LargeCellInset = 16;
// The demo's and the content host's pictures are about 1100 × 620.
constexpr double LargeMediaAspect = 620.0 / 1100.0;
// The fetcher's kinds of a spotlight's picture.
constexpr std::int64_t LargeSpotlightImage = 0;
constexpr std::int64_t LargeSpotlightDarkImage = 1;

// An empty string counts as missing, just like no value.
bool largePresent(const Text& text) { return text && !text->empty(); }

// The order of the candidates is their priority: from no value, "" and "b" it returns "b".
Text largeFirstPresent(std::initializer_list<Text> candidates) {
    for (const auto& candidate : candidates)
        if (largePresent(candidate)) return candidate;
    return std::nullopt;
}

// Only the network's schemes: a "file:" or any other address is no picture to fetch.
std::optional<platform::URL> largeStillURL(const Text& text) {
    if (!largePresent(text)) return std::nullopt;
    auto url = platform::URL::parse(*text);
    if (!url || !url->scheme()) return std::nullopt;
    // URL schemes ignore case, so "HTTPS" has to pass as well.
    const std::string scheme = platform::Text::lowercased(*url->scheme());
    if (scheme != "http" && scheme != "https") return std::nullopt;
    return url;
}

// Fixed heights for the eyebrow's single line, in steps of the text size: ExtraLarge gives 25 and
// AccessibilityLarge 32. The default covers the sizes below Large and equals the height the layout
// starts with.
double largeEyebrowHeight(ContentSizeCategory category) {
    switch (category) {
        case ContentSizeCategory::Large:
        case ContentSizeCategory::ExtraLarge: return 25;
        case ContentSizeCategory::ExtraExtraLarge:
        case ContentSizeCategory::ExtraExtraExtraLarge: return 28;
        case ContentSizeCategory::AccessibilityMedium:
        case ContentSizeCategory::AccessibilityLarge: return 32;
        case ContentSizeCategory::AccessibilityExtraLarge:
        case ContentSizeCategory::AccessibilityExtraExtraLarge: return 36;
        case ContentSizeCategory::AccessibilityExtraExtraExtraLarge: return 38;
        default: return 20;
    }
}

// The videos being downloaded, by local file, with what waits for each: the sizing cells of every
// layout pass and the shown cell ask for the same file, which is fetched once. Main thread.
using LargeVideoWaiter = std::function<void(const std::optional<std::string>& local)>;
std::map<std::string, std::vector<LargeVideoWaiter>>& largeVideoDownloads() {
    static auto* downloads = new std::map<std::string, std::vector<LargeVideoWaiter>>();  // lives for the process
    return *downloads;
}

// Only the first request for a path starts a download; later ones just add their waiter. The error
// is not passed on, so a waiter sees a failure only as a missing local path.
void largeDownloadVideo(const std::string& url, bool dark, std::int64_t id, const std::string& path, LargeVideoWaiter waiter) {
    auto& downloads = largeVideoDownloads();
    // try_emplace reports true only if the path was not in the table yet. Three cells asking for
    // one file make one request and three waiters.
    auto [entry, first] = downloads.try_emplace(path);
    entry->second.push_back(std::move(waiter));
    if (!first) return;
    NUVDiscoverNetworkService::downloadVideos(
        url, dark ? 1 : 0, id, [path](const std::optional<std::string>& local, const std::optional<platform::Error>&) {
            // The table has no lock, so the completion must get back to the main thread before it
            // reads it.
            platform::DispatchQueue::main()->async([path, local] {
                // The entry is taken out before the waiters run. A waiter that asks for the same
                // path again then starts a fresh entry instead of growing the list being walked.
                auto node = largeVideoDownloads().extract(path);
                if (node.empty()) return;
                for (const auto& waiting : node.mapped()) waiting(local);
            });
        });
}

// The accessibility sizes are tested first so that the next comparison doesn't catch them; that
// comparison relies on the enum's values rising with the text size. ExtraLarge gives 4 lines,
// Large and below 3.
int largeTitleLines(ContentSizeCategory category) {
    if (platform::isAccessibilityCategory(category)) return 5;
    if (category > ContentSizeCategory::Large) return 4;
    return 3;
}

}  // namespace

LargeFeaturedCollectionViewCell::LargeFeaturedCollectionViewCell() : LargeFeaturedCollectionViewCell(platform::Rect{}) {}

// The outlet names must match the strings given to build.outlet in registerLayout letter for
// letter, including the spelling "Contraint".
LargeFeaturedCollectionViewCell::LargeFeaturedCollectionViewCell(platform::Rect frame) : GridCell(frame) {
    declareOutlet("eyebrowLabel", eyebrowLabel_);
    declareOutlet("titleLabel", titleLabel_);
    declareOutlet("imageView", imageView_);
    declareOutlet("eyebrowLabelHeightContraint", eyebrowLabelHeightContraint_);
    declareOutlet("playerView", playerView_);
}

// The player is shared and may outlive the cell if something else still holds it, so it is paused
// here and not just released.
LargeFeaturedCollectionViewCell::~LargeFeaturedCollectionViewCell() {
    if (playerViewController_ && playerViewController_->player()) playerViewController_->player()->pause();
}

// The card: the media area on top (the player view over the picture), then eyebrow and title.
void LargeFeaturedCollectionViewCell::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        // The frame is only a starting size. At a width of 343 the picture is 343 × 620 / 1100,
        // about 193 high.
        auto cell = build.makeTopLevel<LargeFeaturedCollectionViewCell>(platform::Rect{0, 0, 343, 300});
        cell->setBackgroundColor(platform::SystemColor::secondarySystemGroupedBackground());
        auto content = cell->contentView();

        auto image = build.make<platform::ImageView>();
        image->setContentMode(platform::ContentMode::ScaleAspectFill);
        image->setBackgroundColor(platform::SystemColor::systemGray5());
        image->setClipsToBounds(true);
        image->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(image);
        auto player = build.make<platform::View>();
        player->setBackgroundColor(platform::Color::black());
        player->setClipsToBounds(true);
        player->setTranslatesAutoresizingMaskIntoConstraints(false);
        // Added after the picture and pinned to its edges, so it covers the picture whenever it is
        // not hidden.
        content->addSubview(player);

        auto eyebrow = build.make<platform::Label>();
        // The base size is the one for the Large category, and FontMetrics scales it from there.
        // Starting from the current text size would scale it twice.
        eyebrow->setFont(platform::FontMetrics(platform::TextStyle::Footnote)
                             .scaledFont(platform::Font::systemFont(
                                 platform::textSize(platform::TextStyle::Footnote, ContentSizeCategory::Large),
                                 platform::FontWeight::Semibold)));
        eyebrow->setAdjustsFontForContentSizeCategory(true);
        eyebrow->setTextColor(platform::SystemColor::secondaryLabel());
        eyebrow->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(eyebrow);
        auto title = build.make<platform::Label>();
        title->setTextColor(platform::SystemColor::label());
        title->setNumberOfLines(3);
        title->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(title);

        // Kept in a variable because it also becomes an outlet: updateLayout changes its constant
        // with the text size.
        auto eyebrowHeight = eyebrow->heightAnchor().constraintEqualToConstant(20);
        // The trailing and bottom rules start from the content view, so that a positive constant
        // is an inset. From the top the heights add up to the picture, 12, the eyebrow's 20, 2,
        // the title and at least 16: at a width of 343 that is about 243 plus the title.
        platform::LayoutConstraint::activate({
            image->topAnchor().constraintEqualTo(content->topAnchor()),
            image->leadingAnchor().constraintEqualTo(content->leadingAnchor()),
            content->trailingAnchor().constraintEqualTo(image->trailingAnchor()),
            image->heightAnchor().constraintEqualTo(image->widthAnchor(), LargeMediaAspect, 0),
            player->topAnchor().constraintEqualTo(image->topAnchor()),
            player->leadingAnchor().constraintEqualTo(image->leadingAnchor()),
            player->trailingAnchor().constraintEqualTo(image->trailingAnchor()),
            player->bottomAnchor().constraintEqualTo(image->bottomAnchor()),
            eyebrow->topAnchor().constraintEqualTo(image->bottomAnchor(), 12),
            eyebrow->leadingAnchor().constraintEqualTo(content->leadingAnchor(), LargeCellInset),
            content->trailingAnchor().constraintEqualTo(eyebrow->trailingAnchor(), LargeCellInset),
            eyebrowHeight,
            title->topAnchor().constraintEqualTo(eyebrow->bottomAnchor(), 2),
            title->leadingAnchor().constraintEqualTo(content->leadingAnchor(), LargeCellInset),
            content->trailingAnchor().constraintEqualTo(title->trailingAnchor(), LargeCellInset),
            // A card stretched to its taller neighbour keeps its texts at the top.
            content->bottomAnchor().constraintGreaterThanOrEqualTo(title->bottomAnchor(), LargeCellInset),
        });

        build.outlet(cell, "eyebrowLabel", eyebrow);
        build.outlet(cell, "titleLabel", title);
        build.outlet(cell, "imageView", image);
        build.outlet(cell, "eyebrowLabelHeightContraint", eyebrowHeight);
        build.outlet(cell, "playerView", player);
    });
}

// Works on the views through the outlets, so it must run after they are connected.
void LargeFeaturedCollectionViewCell::awakeFromNib() {
    GridCell::awakeFromNib();
    // The whole card is one accessibility element; its label is put together in accessibilityLabel
    // from the two texts.
    setIsAccessibilityElement(true);
    setAccessibilityTraits(accessibilityTraits() | platform::AccessibilityTrait::Button);
    layer()->setCornerRadius(kCornerRadius);
    // Without clipping, the picture and the video would stick out over the rounded corners.
    layer()->setMasksToBounds(true);
    // Keeps the picture in its own colours when the system inverts the screen.
    if (auto image = imageView()) image->setAccessibilityIgnoresInvertColors(true);
    if (auto title = titleLabel()) {
        const double size = platform::textSize(platform::TextStyle::Title2, ContentSizeCategory::Large);
        title->setFont(platform::FontMetrics(platform::TextStyle::Title2)
                           .scaledFont(platform::Font::systemFont(size, platform::FontWeight::Bold)));
        title->setAdjustsFontForContentSizeCategory(true);
    }
    // The player view is black and lies over the picture, so it stays hidden until
    // startLoopingVideo has something to show.
    if (auto player = playerView()) player->setHidden(true);
}

// Both fields must be set before the two calls, which read them. With a null spotlight the title
// is cleared and loadMedia returns at once.
void LargeFeaturedCollectionViewCell::configure(const std::shared_ptr<NUVSpotlight>& spotlight, bool isFeatured) {
    spotlight_ = spotlight;
    isFeatured_ = isFeatured;
    setTexts();
    loadMedia();
}

void LargeFeaturedCollectionViewCell::setTexts() {
    auto title = titleLabel();
    auto eyebrow = eyebrowLabel();
    if (title) title->setText(spotlight_ ? SpotlightCellTexts::title(*spotlight_) : std::nullopt);
    if (!eyebrow) return;
    auto text = spotlight_ ? SpotlightCellTexts::eyebrow(*spotlight_) : std::nullopt;
    // A regular card keeps the eyebrow's line so that cards side by side line their titles up.
    if (!text && traitCollection().horizontalSizeClass == platform::SizeClass::Regular) text = " ";
    eyebrow->setText(text);
}

// The given traits decide only the title's line count, which lets a caller lay the card out for
// another text size; without them the cell's own are used.
void LargeFeaturedCollectionViewCell::updateLayout(const std::optional<platform::TraitCollection>& traits) {
    const platform::TraitCollection t = traits.value_or(traitCollection());
    if (auto title = titleLabel()) title->setNumberOfLines(largeTitleLines(t.preferredContentSizeCategory));
    // The eyebrow's font follows the cell's own text size, so its height does too.
    if (auto height = eyebrowLabelHeightContraint())
        height->setConstant(largeEyebrowHeight(traitCollection().preferredContentSizeCategory));
}

// Takes one of three ways: a still in place of a video, a looping video from its local file
// (downloaded first if need be), or a picture from the fetcher's file.
void LargeFeaturedCollectionViewCell::loadMedia() {
    if (!spotlight_) return;
    // Callbacks of earlier loads still carry the old number, so stillShows can turn them away.
    const std::uint64_t generation = ++generation_;
    const NUVSpotlight& s = *spotlight_;
    const std::int64_t id = s.spotlightID().value_or(0);
    auto style = traitCollection().userInterfaceStyle;
    // A cell may not have a style of its own yet, so the current trait collection decides. If that
    // is unspecified too, the card counts as light.
    if (style == platform::UserInterfaceStyle::Unspecified) style = platform::TraitCollection::current().userInterfaceStyle;
    const bool dark = style == platform::UserInterfaceStyle::Dark;

    // In dark style the light addresses come last, so a spotlight with only a light picture still
    // shows it.
    const Text media = dark ? largeFirstPresent({s.darkImageURL(), s.alternateDarkImageURL(), s.imageURL(), s.alternateImageURL()})
                            : largeFirstPresent({s.imageURL(), s.alternateImageURL()});
    const std::string m = media.value_or("");
    const Text still = dark ? largeFirstPresent({s.alternateDarkImageURL(), s.alternateImageURL()}) : s.alternateImageURL();
    const bool reduceMotion = platform::Accessibility::shared().settings().reduceMotion;

    if (NUVCommonContent::isVideoFile(m)) {
        // With reduced motion or on a card that isn't featured no video will follow, so a failed
        // still empties the picture rather than leaving an old one.
        if (reduceMotion || !isFeatured_) {
            stopPlayer();
            return fetchStill(s.alternateImageURL(), true);
        }
        auto path = NUVCommonMedia::videoPathForType(dark ? 1 : 0, id, m);
        if (!path) return;
        std::weak_ptr<LargeFeaturedCollectionViewCell> weak =
            std::static_pointer_cast<LargeFeaturedCollectionViewCell>(shared_from_this());
        // The file is already there, so the video starts on the next turn of the main queue if the
        // cell still shows this load. No stopPlayer is needed here because startLoopingVideo calls
        // it first.
        if (platform::FileManager::defaultManager().fileExists(*path)) {
            platform::DispatchQueue::main()->async([weak, generation, path = *path] {
                auto cell = weak.lock();
                if (cell && cell->stillShows(generation)) cell->startLoopingVideo(path);
            });
            return;
        }
        // While the video downloads the card shows a still. If that fails too, false leaves the
        // picture view as it is.
        stopPlayer();
        fetchStill(still, false);
        // The download holds the cell until it has reported; a reused cell shows another
        // spotlight by then and drops it.
        auto self = std::static_pointer_cast<LargeFeaturedCollectionViewCell>(shared_from_this());
        // The raw pointer serves only as an identity and is never followed. The id is compared as
        // well, since a different record could later sit at the same address.
        const NUVSpotlight* shown = spotlight_.get();
        largeDownloadVideo(m, dark, id, *path, [self, shown, id](const std::optional<std::string>& local) {
            if (local && self->spotlight_.get() == shown && self->spotlight_->spotlightID().value_or(0) == id)
                self->startLoopingVideo(*local);
        });
        return;
    }

    // From here on the media is a picture, so a video left from an earlier load has to go or it
    // would cover it.
    stopPlayer();
    // A GIF moves only on a featured card without reduced motion, and only if its address ends in
    // lower-case ".gif"; otherwise it is shown as a still.
    const bool animate = !reduceMotion && m.ends_with(".gif") && isFeatured_;
    const std::int64_t type = dark ? LargeSpotlightDarkImage : LargeSpotlightImage;
    auto& fetcher = NUVNetworkImageFetcher::sharedInstance();
    auto path = fetcher.imagePathForType(type, id);
    if (!path) return;
    // The disk is checked before the address, so a picture fetched earlier shows even if the
    // spotlight no longer has an address.
    if (platform::FileManager::defaultManager().fileExists(*path)) return showFile(*path, animate);
    if (!media) return;
    std::weak_ptr<LargeFeaturedCollectionViewCell> weak =
        std::static_pointer_cast<LargeFeaturedCollectionViewCell>(shared_from_this());
    // The image handed to the callback is ignored. The cell reads the file at the path instead, so
    // a GIF keeps its frames and both routes end in showFile.
    fetcher.fetchImageURL(m, type, id,
                          [weak, id, generation, path = *path, animate](const std::optional<std::int64_t>& itemID,
                                                                        const std::shared_ptr<platform::Image>&) {
                              // A missing id or one for another spotlight means there is no file
                              // to show for this load.
                              if (!itemID || *itemID != id) return;
                              platform::DispatchQueue::main()->async([weak, generation, path, animate] {
                                  auto cell = weak.lock();
                                  if (cell && cell->stillShows(generation)) cell->showFile(path, animate);
                              });
                          });
}

// Stills are shown at once through the image cache; GIFs are decoded in the background and shown
// later.
void LargeFeaturedCollectionViewCell::showFile(const std::string& path, bool animate) {
    if (!imageView()) return;
    if (!animate) {
        // The view gets its own copy of the image object, so the cached one is not shared with it.
        // If nothing can be read, the view keeps what it has.
        if (auto picture = NUVImageAdditions::cachedImageOrContentsOfFile(path, NUVSpotlight::ImageCache))
            imageView()->setImage(std::make_shared<platform::Image>(*picture));
        return;
    }
    // A GIF's frames are decoded off the main thread (the sizing cells of every layout pass run
    // this too); unreadable data leaves the view as it is.
    std::weak_ptr<LargeFeaturedCollectionViewCell> weak =
        std::static_pointer_cast<LargeFeaturedCollectionViewCell>(shared_from_this());
    // Read but not raised: this step belongs to the load that called it, and a new number would
    // make that load's other callbacks stale.
    const std::uint64_t generation = generation_;
    platform::DispatchQueue::global()->async([weak, generation, path] {
        std::shared_ptr<platform::Image> picture;
        if (auto bytes = platform::readFile(path, platform::Image::MaximumFileBytes)) {
            picture = ImageHelpers::animatedGIFData(*bytes);
            // A GIF URL that the content host converted (outside staging) arrives as a still picture.
            if (!picture) picture = platform::Image::imageWithData(*bytes);
        }
        if (!picture) return;
        // The view may be touched only on the main thread, and the cell may have been reused
        // during the decoding, hence the second check there.
        platform::DispatchQueue::main()->async([weak, generation, picture] {
            auto cell = weak.lock();
            if (!cell || !cell->stillShows(generation)) return;
            if (auto image = cell->imageView()) image->setImage(picture);
        });
    });
}

// Loads a still straight from the network without keeping a file. emptyOnFailure decides what a
// bad address or failed request does: true clears the picture, false leaves it.
void LargeFeaturedCollectionViewCell::fetchStill(const std::optional<std::string>& text, bool emptyOnFailure) {
    auto url = largeStillURL(text);
    if (!url) {
        if (emptyOnFailure)
            if (auto image = imageView()) image->setImage(nullptr);
        return;
    }
    std::weak_ptr<LargeFeaturedCollectionViewCell> weak =
        std::static_pointer_cast<LargeFeaturedCollectionViewCell>(shared_from_this());
    // Takes over the number of the load under way, as showFile does, so a later configure or reuse
    // drops the answer.
    const std::uint64_t generation = generation_;
    auto task = platform::URLSession::sharedSession()->dataTaskWithRequest(
        platform::URLRequest(std::move(*url)),
        [weak, generation, emptyOnFailure](const platform::Data& data, const std::shared_ptr<const platform::HTTPURLResponse>& response,
                                           const std::optional<platform::Error>& error) {
            std::shared_ptr<platform::Image> picture;
            // Only a 200 answer with a body that decodes gives a picture; an error, another status
            // or an empty body leaves it null.
            if (!error && response && response->statusCode == 200 && !data.empty()) picture = platform::Image::imageWithData(data);
            platform::DispatchQueue::main()->async([weak, generation, emptyOnFailure, picture] {
                auto cell = weak.lock();
                if (!cell || !cell->stillShows(generation)) return;
                auto image = cell->imageView();
                // A null picture gets through only with emptyOnFailure, and setting it is what
                // clears the view.
                if (image && (picture || emptyOnFailure)) image->setImage(picture);
            });
        });
    // A data task is created suspended; without this no request would be sent.
    task->resume();
}

// Replaces any running video with the local file at the path. The player view becomes visible
// first and the video's own view is then pinned inside it.
void LargeFeaturedCollectionViewCell::startLoopingVideo(const std::string& path) {
    stopPlayer();
    auto container = playerView();
    if (!container) return;
    container->setHidden(false);
    auto item = platform::PlayerItem::make(platform::URL::fileURL(path));
    auto player = platform::QueuePlayer::make({item});
    // The looper has to stay alive for the loop to go on, so it is kept in a field and not in a
    // local variable.
    playerLooper_ = platform::PlayerLooper::make(player, item);
    playerViewController_ = std::make_shared<platform::PlayerViewController>();
    playerViewController_->setPlayer(player);
    playerViewController_->setShowsPlaybackControls(false);
    playerViewController_->setAllowsPictureInPicturePlayback(false);
    // A silent card should not replace the track of another app in the system's now-playing
    // display.
    playerViewController_->setUpdatesNowPlayingInfoCenter(false);
    auto view = playerViewController_->view();
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    (void)ViewHelpers::addSubviewPinned(view, container);
    // Muted before play, so that no sound gets out at the start.
    player->setMuted(true);
    player->play();
}

// Can be called at any time: without a player it only hides the player view.
void LargeFeaturedCollectionViewCell::stopPlayer() {
    // Looping ends first, because an active looper could put new items in the queue while it is
    // being emptied.
    if (playerLooper_) playerLooper_->disableLooping();
    if (playerViewController_) {
        if (auto player = playerViewController_->player()) {
            player->pause();
            // The controller returns the player as its general type, and removeAllItems belongs to
            // the queue player, hence the cast.
            if (auto queue = std::dynamic_pointer_cast<platform::QueuePlayer>(player)) queue->removeAllItems();
        }
        if (auto view = playerViewController_->view()) view->removeFromSuperview();
    }
    playerLooper_.reset();
    playerViewController_.reset();
    if (auto container = playerView()) container->setHidden(true);
}

void LargeFeaturedCollectionViewCell::setHighlighted(bool highlighted) {
    GridCell::setHighlighted(highlighted);
    // The helper gets only the cell and no flag, so the base class must have stored the new state
    // before this call.
    ViewHelpers::animateHighlightScale(std::static_pointer_cast<platform::GridCell>(shared_from_this()));
}

// Other trait changes are ignored because loadMedia starts over: a running video would jump back
// to its beginning.
void LargeFeaturedCollectionViewCell::traitCollectionDidChange(const platform::TraitCollection& previous) {
    GridCell::traitCollectionDidChange(previous);
    const auto& now = traitCollection();
    // Only what the layout, the texts and the media depend on.
    if (now.userInterfaceStyle == previous.userInterfaceStyle &&
        now.preferredContentSizeCategory == previous.preferredContentSizeCategory &&
        now.horizontalSizeClass == previous.horizontalSizeClass)
        return;
    // Done even without a spotlight, so the line count and eyebrow height are right when one is
    // set later.
    updateLayout();
    if (!spotlight_) return;
    setTexts();
    loadMedia();
}

void LargeFeaturedCollectionViewCell::prepareForReuse() {
    GridCell::prepareForReuse();
    // Raised before the views are cleared, so a picture still on its way for the old spotlight
    // can't land in the emptied cell.
    ++generation_;
    if (auto image = imageView()) image->setImage(nullptr);
    stopPlayer();
}

platform::Size LargeFeaturedCollectionViewCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority,
                                                                        float verticalPriority) {
    // The constraints that give the card its height all hang on the content view, so that is what
    // gets measured, with the caller's size and priorities passed on.
    return contentView()->systemLayoutSizeFitting(target, horizontalPriority, verticalPriority);
}

// Built from what the labels show and not from the spotlight, so the spoken text follows the
// visible one; a missing label counts as no text.
std::optional<std::string> LargeFeaturedCollectionViewCell::accessibilityLabel() const {
    auto title = titleLabel();
    auto eyebrow = eyebrowLabel();
    return SpotlightCellTexts::accessibilityLabel(title ? title->text() : std::nullopt, eyebrow ? eyebrow->text() : std::nullopt);
}

// Only the title is offered as a spoken name for the card; the eyebrow is left out.
std::vector<std::string> LargeFeaturedCollectionViewCell::accessibilityUserInputLabels() const {
    auto title = titleLabel();
    return SpotlightCellTexts::inputLabels(title ? title->text() : std::nullopt);
}

}  // namespace zova
