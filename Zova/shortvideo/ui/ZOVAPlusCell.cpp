/*
 * Shows one short video as a thumbnail: a portrait still with its views count, a title below, and
 * a dimmed still with a replay symbol once watched. The layout is built in code and registered
 * under a name; loading it connects the outlets, awakeFromNib sets fonts and traits, and configure
 * then fills the cell for each video. configure takes the still from the cache or fetches it, and
 * assetID_ ties a late reply to the video shown by then. The spoken labels are read back from what
 * configure left in the cell.
 */
#include "Zova/shortvideo/ui/ZOVAPlusCell.hpp"


#include "Platform/foundation/TextTemplate.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/archive/NUVImageAdditions.hpp"
#include "Zova/discover/ui/ContentRowSupport.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/GradientView.hpp"
#include "Zova/kit/StringListAdditions.hpp"
#include "Zova/kit/ViewHelpers.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusRecords.hpp"
#include "Zova/shortvideo/ui/CompactCountFormatter.hpp"

namespace zova {

namespace {

// The short-video stills' in-memory cache (the last of the numbered caches).
constexpr std::size_t ZovaPlusCellImageCache = 6;
constexpr const char* ViewsAccessibilityKey = "VST.ZOVAPLUS.VIEWS.ACCESSIBILITY";
constexpr const char* ReplayAccessibilityKey = "VST.ZOVAPLUS.REPLAY.ACCESSIBILITY";
constexpr double ReplaySide = 22;
// Shared by the replay symbol and the views counter, so their bottom edges line up while the
// symbol sits at the bottom.
constexpr double StillInset = 8;

}  // namespace

ZOVAPlusCell::ZOVAPlusCell() : ZOVAPlusCell(platform::Rect{}) {}

// Each name must match the one given to build.outlet in registerLayout letter for letter, as the
// name is all that links an outlet to its view.
ZOVAPlusCell::ZOVAPlusCell(platform::Rect frame) : GridCell(frame) {
    declareOutlet("staticImageView", staticImageView_);
    declareOutlet("titleLabel", titleLabel_);
    declareOutlet("viewCountLabel", viewCountLabel_);
    declareOutlet("viewCountStackView", viewCountStackView_);
    declareOutlet("viewedStatusOverlayView", viewedStatusOverlayView_);
    declareOutlet("gradientView", gradientView_);
    declareOutlet("replayImageView", replayImageView_);
    declareOutlet("replayImageViewTopConstraint", replayTopOutlet_);
    declareOutlet("replayImageViewBottomConstraint", replayBottomOutlet_);
}

// Stores the builder under LayoutName. This must happen before a grid dequeues the cell; until
// then loadFromLayout returns null.
void ZOVAPlusCell::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        // Only a starting size. At 120 wide the still takes about 213 of the height, and with 6
        // above and 4 below the title about 27 of the 250 remain for the text.
        constexpr double width = 120, height = 250;
        auto cell = build.makeTopLevel<ZOVAPlusCell>(platform::Rect{0, 0, width, height});
        auto content = cell->contentView();

        auto still = build.make<platform::ImageView>();
        // Filling keeps the picture's proportions and lets it run past the frame when its shape is
        // not nine by sixteen, so the view has to clip. The clipping also holds the shade and the
        // overlay inside the rounded corners.
        still->setContentMode(platform::ContentMode::ScaleAspectFill);
        still->setClipsToBounds(true);
        // Serves as the placeholder while no image is set.
        still->setBackgroundColor(platform::SystemColor::systemGray5());
        still->layer()->setCornerRadius(10);
        still->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(still);

        // A shade under the views count keeps it readable on a light still.
        auto shade = build.make<GradientView>();
        shade->setFirstColor(platform::Color(0, 0, 0, 0));
        shade->setSecondColor(platform::Color(0, 0, 0, 0.55));
        shade->setTranslatesAutoresizingMaskIntoConstraints(false);
        still->addSubview(shade);

        // Watched: the still dimmed, a replay symbol over it.
        auto overlay = build.make<platform::View>();
        overlay->setBackgroundColor(platform::Color(0, 0, 0, 0.45));
        // Hidden, like the replay symbol below, until configure finds the video viewed.
        overlay->setHidden(true);
        overlay->setTranslatesAutoresizingMaskIntoConstraints(false);
        // The order of adding is the order of stacking: the overlay dims the still and the shade,
        // while the replay symbol and the counter are added later and stay bright above it.
        still->addSubview(overlay);
        auto replay = build.make<platform::ImageView>();
        replay->setImage(platform::systemImageNamed("arrow.clockwise", platform::SymbolConfiguration::withPointSize(16, platform::FontWeight::Semibold)));
        replay->setContentMode(platform::ContentMode::ScaleAspectFit);
        replay->setHidden(true);
        replay->setTranslatesAutoresizingMaskIntoConstraints(false);
        still->addSubview(replay);

        auto play = build.make<platform::ImageView>();
        play->setImage(platform::systemImageNamed("play.fill", platform::SymbolConfiguration::withPointSize(10)));
        play->setTintColor(platform::Color::white());
        auto count = build.make<platform::Label>();
        count->setTextColor(platform::Color::white());
        auto counter = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{play, count});
        counter->setSpacing(3);
        // Holds until the first updateLayoutForTextSize, which chooses the axis and the alignment
        // by text size.
        counter->setAlignment(platform::StackView::Alignment::Center);
        counter->setTranslatesAutoresizingMaskIntoConstraints(false);
        still->addSubview(counter);

        auto title = build.make<platform::Label>();
        title->setTextColor(platform::SystemColor::label());
        title->setNumberOfLines(2);
        title->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(title);

        // Counted as made here so that both live until the cell takes them (the inactive one has
        // no other owner).
        auto replayTop = build.adopt(replay->topAnchor().constraintEqualTo(still->topAnchor(), StillInset));
        // Written from the still to the symbol, so that a positive inset moves the symbol up into
        // the picture. The other bottom and trailing edges below are written the same way round.
        auto replayBottom = build.adopt(still->bottomAnchor().constraintEqualTo(replay->bottomAnchor(), StillInset));
        // The symbol starts at the bottom. Only one of the two may be active: together they would
        // ask for a still 8 + 22 + 8 = 38 high, against about 213 at a width of 120.
        replayTop->setActive(false);

        // A portrait still, nine wide by sixteen high, and the title under it.
        platform::LayoutConstraint::activate(
            {still->topAnchor().constraintEqualTo(content->topAnchor()),
             still->leadingAnchor().constraintEqualTo(content->leadingAnchor()),
             content->trailingAnchor().constraintEqualTo(still->trailingAnchor()),
             still->heightAnchor().constraintEqualTo(still->widthAnchor(), 16.0 / 9.0, 0),
             shade->leadingAnchor().constraintEqualTo(still->leadingAnchor()),
             still->trailingAnchor().constraintEqualTo(shade->trailingAnchor()),
             still->bottomAnchor().constraintEqualTo(shade->bottomAnchor()),
             shade->heightAnchor().constraintEqualToConstant(44),
             overlay->topAnchor().constraintEqualTo(still->topAnchor()),
             overlay->leadingAnchor().constraintEqualTo(still->leadingAnchor()),
             still->trailingAnchor().constraintEqualTo(overlay->trailingAnchor()),
             still->bottomAnchor().constraintEqualTo(overlay->bottomAnchor()),
             still->trailingAnchor().constraintEqualTo(replay->trailingAnchor(), StillInset),
             replay->widthAnchor().constraintEqualToConstant(ReplaySide),
             replay->heightAnchor().constraintEqualToConstant(ReplaySide),
             replayBottom,
             counter->leadingAnchor().constraintEqualTo(still->leadingAnchor(), StillInset),
             replay->leadingAnchor().constraintGreaterThanOrEqualTo(counter->trailingAnchor(), 4),
             still->bottomAnchor().constraintEqualTo(counter->bottomAnchor(), StillInset),
             // Inset a little: the cell's rounded corners would clip the title's first and last glyphs.
             title->topAnchor().constraintEqualTo(still->bottomAnchor(), 6),
             title->leadingAnchor().constraintEqualTo(content->leadingAnchor(), 4),
             content->trailingAnchor().constraintEqualTo(title->trailingAnchor(), 4),
             content->bottomAnchor().constraintEqualTo(title->bottomAnchor(), 4)});

        build.outlet(cell, "staticImageView", still);
        build.outlet(cell, "titleLabel", title);
        build.outlet(cell, "viewCountLabel", count);
        build.outlet(cell, "viewCountStackView", counter);
        build.outlet(cell, "viewedStatusOverlayView", overlay);
        build.outlet(cell, "gradientView", shade);
        build.outlet(cell, "replayImageView", replay);
        build.outlet(cell, "replayImageViewTopConstraint", replayTop);
        build.outlet(cell, "replayImageViewBottomConstraint", replayBottom);
    });
}

// Gives null when the layout is not registered, when it yields no objects or when the last of them
// is not a ZOVAPlusCell.
std::shared_ptr<ZOVAPlusCell> ZOVAPlusCell::loadFromLayout(const std::shared_ptr<platform::Object>& owner) {
    if (!platform::LayoutResource::exists(LayoutName)) return nullptr;
    auto objects = platform::LayoutResource::load(LayoutName, owner);
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<ZOVAPlusCell>(objects.back());
}

void ZOVAPlusCell::awakeFromNib() {
    GridCell::awakeFromNib();
    // The outlets are weak and an inactive constraint has no other owner, so the cell takes strong
    // references here. Without them the constraint that is switched off would be gone when the
    // text size calls for it again.
    replayImageViewTopConstraint_ = replayTopOutlet_.lock();
    replayImageViewBottomConstraint_ = replayBottomOutlet_.lock();
    layer()->setCornerRadius(10);
    setClipsToBounds(true);
    // The category in force at load sets the first font sizes; the adjust flags let the labels
    // follow later changes.
    const auto category = ViewHelpers::contentSizeCategory(*this);
    viewCountLabel()->setFont(FontHelpers::scaledSystemFont(platform::TextStyle::Caption2, platform::FontWeight::Semibold, true, category));
    viewCountLabel()->setAdjustsFontForContentSizeCategory(true);
    titleLabel()->setFont(FontHelpers::scaledSystemFont(platform::TextStyle::Footnote, platform::FontWeight::Semibold, true, category));
    titleLabel()->setAdjustsFontForContentSizeCategory(true);
    // The cell is a single accessibility element, so its labels are not read one by one and
    // accessibilityLabel has to gather their text.
    setIsAccessibilityElement(true);
    // Added to the existing traits, so those set by the base class are kept.
    setAccessibilityTraits(accessibilityTraits() | platform::AccessibilityTrait::Button);
    // Keeps the picture in its own colours when the system inverts the screen.
    staticImageView()->setAccessibilityIgnoresInvertColors(true);
    // Light on the dark overlay in both appearances: a label tint would vanish into it.
    replayImageView()->setTintColor(platform::Color::white().withAlphaComponent(0.9));
}

// Any of the three records may be null: without a user rating the video counts as unwatched,
// without a rating the count is 0, and without an asset the title and the still stay empty. Each
// call sets all of these anew, so nothing depends on what the cell showed before.
void ZOVAPlusCell::configure(const std::shared_ptr<NUVZovaPlusAsset>& asset, const std::shared_ptr<NUVZovaPlusRatings>& rating,
                             const std::shared_ptr<NUVZovaPlusUserRatings>& userRating) {
    const bool viewed = userRating && userRating->viewed().value_or(false);
    viewedStatusOverlayView()->setHidden(!viewed);
    replayImageView()->setHidden(!viewed);
    // The formatter rounds up to a tenth of the unit, so 12,345 views read 12.4K in an English
    // locale. A missing count shows as 0 and not as a blank.
    viewCountLabel()->setText(CompactCountFormatter::format(rating ? rating->views().value_or(0) : 0));
    // Has to follow the setHidden calls above, because it leaves the replay constraints alone
    // while the symbol is hidden.
    updateLayoutForTextSize();
    // Must be set before the fetch below starts, since the reply is checked against it. No asset,
    // or one without an ID, gives 0.
    assetID_ = asset ? asset->assetID().value_or(0) : 0;
    assetTitle_ = asset ? std::optional<std::string>(asset->title()) : std::nullopt;
    titleLabel()->setText(assetTitle_);
    // Refilled without a reuse step (a shelf's measuring cell, a reloaded item): a video with
    // nothing to show must not keep the previous one's still.
    staticImageView()->setImage(nullptr);
    if (!asset) return;

    auto& fetcher = NUVNetworkImageFetcher::sharedInstance();
    auto path = fetcher.imagePathForType(ImageType, assetID_);
    // With a still at its cache path no request is made. When the fetcher gives no path at all,
    // the cell goes on to the URL.
    if (path && NUVImageAdditions::existsAtPath(*path, ZovaPlusCellImageCache)) {
        if (auto image = NUVImageAdditions::cachedImageOrContentsOfFile(*path, ZovaPlusCellImageCache))
            staticImageView()->setImage(std::make_shared<platform::Image>(*image));
        return;
    }
    std::optional<std::string> url = asset->staticImageURL();
    // Without a URL there is nothing to fetch, and the grey background remains.
    if (!url) return;
    // Weak, so that a pending download does not keep a cell alive after its grid has let it go.
    std::weak_ptr<ZOVAPlusCell> weakCell = std::static_pointer_cast<ZOVAPlusCell>(shared_from_this());
    fetcher.fetchImageURL(url, ImageType, assetID_,
                          [weakCell](const std::optional<std::int64_t>& itemID, const std::shared_ptr<platform::Image>& image) {
                              // The ID check and the change of the image run together on the main
                              // queue, so no refill can come between them. If the cell asked for
                              // 8001 and was then configured for 8002, the reply for 8001 no
                              // longer matches and is dropped.
                              platform::DispatchQueue::main()->async([weakCell, id = itemID.value_or(0), image] {
                                  auto cell = weakCell.lock();
                                  // Reused for another video meanwhile: it keeps its own still.
                                  if (!cell || id != cell->assetID_) return;
                                  cell->staticImageView()->setImage(image);
                              });
                          });
}

// Relies on the categories being ordered from small to large, and both comparisons are strict:
// ExtraLarge itself keeps the replay symbol at the bottom and AccessibilityLarge keeps the counter
// on one line. Larger sizes move the symbol to the top, clear of the growing counter, and then
// stack the counter.
void ZOVAPlusCell::updateLayoutForTextSize() {
    const auto category = ViewHelpers::contentSizeCategory(*this);
    auto replay = replayImageView();
    // A hidden symbol keeps its last constraints; configure shows it first and then calls this
    // method, which brings them up to date.
    if (replay && !replay->isHidden() && replayImageViewTopConstraint_ && replayImageViewBottomConstraint_) {
        const bool large = platform::ContentSizeCategory::ExtraLarge < category;
        // The one going off first, so the two never hold the symbol at once.
        (large ? replayImageViewBottomConstraint_ : replayImageViewTopConstraint_)->setActive(false);
        (large ? replayImageViewTopConstraint_ : replayImageViewBottomConstraint_)->setActive(true);
    }
    if (auto counter = viewCountStackView()) {
        // Stacked, the play symbol stands above the count, and leading alignment keeps both at the
        // edge of the still instead of stretching them.
        const bool stacked = platform::ContentSizeCategory::AccessibilityLarge < category;
        counter->setAxis(stacked ? platform::LayoutAxis::Vertical : platform::LayoutAxis::Horizontal);
        counter->setAlignment(stacked ? platform::StackView::Alignment::Leading : platform::StackView::Alignment::Fill);
    }
}

// The text size can change while the cell is on screen with no new configure, so the constraints
// and the axis are chosen again here.
void ZOVAPlusCell::traitCollectionDidChange(const platform::TraitCollection& previous) {
    GridCell::traitCollectionDidChange(previous);
    updateLayoutForTextSize();
}

// Gives the title, the bare count, the count in a localized phrase and, while the replay symbol
// shows, its hint, in that order; a missing one is passed on as an empty optional. The outlets are
// checked for null, as a cell made without its layout has none.
std::vector<std::optional<std::string>> ZOVAPlusCell::spokenCandidates() const {
    auto count = viewCountLabel_.lock();
    auto replay = replayImageView_.lock();
    const auto countText = count ? count->text() : std::nullopt;
    auto& localizer = NUVLocalization::sharedLocalizer();
    std::optional<std::string> spokenCount;
    if (countText) spokenCount = platform::TextTemplate::fill(localizer.localizedValueForKey(ViewsAccessibilityKey), {*countText});
    std::optional<std::string> replayed;
    if (replay && !replay->isHidden()) replayed = localizer.localizedValueForKey(ReplayAccessibilityKey);
    return {assetTitle_, countText, spokenCount, replayed};
}

// Offers the bare count as well as the phrase, so a voice command can use the text that is seen on
// the cell.
std::vector<std::string> ZOVAPlusCell::accessibilityUserInputLabels() const {
    return StringListAdditions::nonBlankStrings(spokenCandidates());
}

std::optional<std::string> ZOVAPlusCell::accessibilityLabel() const { return ContentRowSupport::joinedLabel(spokenCandidates()); }

// The animation helper receives the cell without the flag, so the base class has to record the new
// state first.
void ZOVAPlusCell::setHighlighted(bool highlighted) {
    GridCell::setHighlighted(highlighted);
    ViewHelpers::animateHighlightScale(std::static_pointer_cast<platform::GridCell>(shared_from_this()));
}

// The overlay and the replay symbol are left as they are, because configure sets both each time.
void ZOVAPlusCell::prepareForReuse() {
    GridCell::prepareForReuse();
    staticImageView()->setImage(nullptr);
    titleLabel()->setText(std::nullopt);
    viewCountLabel()->setText(std::nullopt);
    // A reply still under way for the earlier video now fails the ID check and cannot fill a cell
    // that waits for reuse.
    assetID_ = 0;
    assetTitle_.reset();
}

// Measures the content view, since the still and the title are constrained to it. The height comes
// from 16/9 of the width, 6, the title's lines and 4.
platform::Size ZOVAPlusCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) {
    return contentView()->systemLayoutSizeFitting(target, horizontalPriority, verticalPriority);
}

// Adds a word only for what the cell really shows. "still" needs an image that is set, which tells
// a loaded thumbnail from one at its placeholder.
void ZOVAPlusCell::describeInto(platform::DescribeNode& node) const {
    GridCell::describeInto(node);
    if (assetTitle_) node.addWord("title: " + *assetTitle_);
    if (auto count = viewCountLabel_.lock(); count && count->text()) node.addWord("views: " + *count->text());
    if (auto still = staticImageView_.lock(); still && still->image()) node.addWord("still");
    if (auto replay = replayImageView_.lock(); replay && !replay->isHidden()) node.addWord("viewed");
}

}  // namespace zova
