/*
 * Builds a table row for one short video from a shared layout, fills in its texts and keeps its
 * thumbnail in step with text size and appearance. A cell is made first and initialised second,
 * because loading the layout fills the outlets that the rest works through. Configuring stores the
 * asset and its number, then runs the image step, which shows a stored file or starts a fetch
 * whose answer is checked against that number. Trait changes pass through the layout step into the
 * same image step, so border, marks and picture are renewed together.
 */
#include "Zova/shortvideo/ui/ZovaPlusAssetListCell.hpp"

#include <algorithm>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/archive/NUVImageAdditions.hpp"
#include "Zova/discover/data/Asset.hpp"
#include "Zova/discover/data/DiscoverPersistentService.hpp"
#include "Zova/discover/ui/AssetActionsController.hpp"
#include "Zova/discover/ui/ContentRowSupport.hpp"
#include "Zova/kit/ResourceImageView.hpp"
#include "Zova/kit/SwipeAction.hpp"
#include "Zova/kit/ViewHelpers.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusRecords.hpp"

namespace zova {

namespace rows = ContentRowSupport;

// The outlet names have to match those handed to buildRowLayout in registerLayout. typeLabel is
// not among them, so code using that label must allow for null.
ZovaPlusAssetListCell::ZovaPlusAssetListCell(Style style, std::string reuseIdentifier) : ListCell(style, std::move(reuseIdentifier)) {
    declareOutlet("rootStackView", rootStackView_);
    declareOutlet("zovaPlusAssetTitle", zovaPlusAssetTitle_);
    declareOutlet("readTimeLabel", readTimeLabel_);
    declareOutlet("typeLabel", typeLabel_);
    declareOutlet("zovaPlusAssetImageView", zovaPlusAssetImageView_);
    declareOutlet("zovaPlusAssetImageViewWidthConstraint", widthOutlet_);
    declareOutlet("zovaPlusAssetImageViewHeightConstraint", heightOutlet_);
    declareOutlet("readTimeLabelBaselineToImageConstraint", baselineOutlet_);
}

ZovaPlusAssetListCell::~ZovaPlusAssetListCell() = default;

// commonInit calls shared_from_this, which needs an owning shared_ptr, so it cannot run from the
// constructor. A cell created without this function has no content.
std::shared_ptr<ZovaPlusAssetListCell> ZovaPlusAssetListCell::make() {
    auto cell = std::make_shared<ZovaPlusAssetListCell>();
    cell->commonInit();
    return cell;
}

void ZovaPlusAssetListCell::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        auto picture = build.make<ResourceImageView>(platform::Rect{0, 0, rows::CompactThumbnailSide, rows::CompactThumbnailSide});
        // The outlet names are given by position, so their order matters as much as their
        // spelling.
        rows::buildRowLayout(build, picture,
                             {"zovaPlusAssetTitle", "readTimeLabel", "zovaPlusAssetImageView", "zovaPlusAssetImageViewWidthConstraint",
                              "zovaPlusAssetImageViewHeightConstraint", "readTimeLabelBaselineToImageConstraint"});
    });
}

// Going through make() ensures that commonInit has run before the list receives a cell.
void ZovaPlusAssetListCell::registerIn(platform::ListView& list) { list.registerCell(ReuseIdentifier, [] { return make(); }); }

void ZovaPlusAssetListCell::commonInit() {
    setIsAccessibilityElement(true);
    // The content is loaded once per cell; a second call skips this block and only repeats the
    // settings below. The layout is registered on demand, so registerLayout need not be called
    // beforehand.
    if (!layoutContent_) {
        if (!platform::LayoutResource::exists(LayoutName)) registerLayout();
        auto self = std::static_pointer_cast<ZovaPlusAssetListCell>(shared_from_this());
        auto objects = platform::LayoutResource::load(LayoutName, self);
        auto view = objects.empty() ? nullptr : std::dynamic_pointer_cast<platform::View>(objects.front());
        // When loading fails the outlets stay empty, which is why the other methods check each
        // view before using it.
        if (!view) return;
        layoutContent_ = view;
        ViewHelpers::addSubviewPinned(view, contentView());
        // The outlets are weak. These strong copies let the cell itself keep the three constraints
        // alive, even if no view holds them.
        widthConstraint_ = widthOutlet_.lock();
        heightConstraint_ = heightOutlet_.lock();
        baselineConstraint_ = baselineOutlet_.lock();
    }
    if (auto type = typeLabel()) type->setHidden(true);
    setAccessibilityTraits(accessibilityTraits() | platform::AccessibilityTrait::Button);
    // Comes last because it needs the constraints taken above. No asset is set yet on a new cell,
    // so its image step returns at once.
    updateLayoutForTextSize();
}

void ZovaPlusAssetListCell::configure(const std::shared_ptr<NUVZovaPlusAsset>& asset) {
    zovaPlusAsset_ = asset;
    if (auto title = zovaPlusAssetTitle()) title->setText(asset ? std::optional<std::string>(asset->title()) : std::nullopt);
    // Set before loadImage, which uses the number for the file path, for the fetch and for
    // recognising a late answer. 0 stands for no video.
    assetID_ = asset ? asset->assetID().value_or(0) : 0;
    if (auto line = readTimeLabel()) {
        std::vector<std::string> parts;
        // A time below one minute is left out. 12 minutes on a completed video give two parts; 0
        // minutes on an unfinished one give none, and the line is still set, with an empty list.
        if (const auto minutes = asset ? asset->timeOnTask().value_or(0) : 0; minutes >= 1)
            parts.push_back(rows::localizedWithNumbers(rows::DurationKey, {minutes}));
        if (asset && asset->isCompleted().value_or(false)) parts.push_back(rows::localized(rows::CompletedKey));
        rows::setMarkerLine(*line, parts);
    }
    loadImage();
}

void ZovaPlusAssetListCell::loadImage() {
    // Text size and trait changes also lead here, possibly before the first configure.
    if (!zovaPlusAsset_) return;
    const auto asset = zovaPlusAsset_;
    // Read again on each run and kept in isSaved_, so that a fetch finishing later can style the
    // picture with it.
    isSaved_ = DiscoverPersistentService::assetWithUserState(
        Asset::keyForm(AssetType::ZovaPlus, assetID_, asset->principalAssetID().value_or(0), asset->partNumber().value_or("")));
    std::optional<std::string> url = asset->imageURL();
    // The dark address replaces the normal one only when the asset has one; otherwise the normal
    // one serves both appearances.
    if (rows::isDark(traitCollection()))
        if (auto dark = asset->darkModeImageURL()) url = dark;
    const bool completed = asset->isCompleted().value_or(false);

    auto& fetcher = NUVNetworkImageFetcher::sharedInstance();
    // The same file in both appearances: whichever address filled it, it serves the other too.
    const auto path = fetcher.imagePathForType(ImageType, assetID_);
    // Checked before the address, so a stored picture shows even for an asset without one, and no
    // fetch is started.
    if (path && NUVImageAdditions::existsAtPath(*path, ImageCache)) {
        auto image = NUVImageAdditions::cachedImageOrContentsOfFile(*path, ImageCache);
        styleImage(completed, isSaved_);
        if (auto picture = zovaPlusAssetImageView()) picture->setImage(image ? std::make_shared<platform::Image>(*image) : nullptr);
        return;
    }
    if (!url) return;
    // The fetch may outlast the row; a weak reference keeps it from holding the cell alive.
    std::weak_ptr<ZovaPlusAssetListCell> weakCell = std::static_pointer_cast<ZovaPlusAssetListCell>(shared_from_this());
    fetcher.fetchImageURL(url, ImageType, assetID_,
                          [weakCell](const std::optional<std::int64_t>& fetchedID, const std::shared_ptr<platform::Image>& image) {
                              // Moves to the main queue before touching the cell, so the check of
                              // its number and the change of its views happen together, with no
                              // reuse in between.
                              platform::DispatchQueue::main()->async([weakCell, fetched = fetchedID.value_or(0), image] {
                                  auto cell = weakCell.lock();
                                  // Reused for another video meanwhile: its own picture stays.
                                  if (!cell || fetched != cell->assetID_) return;
                                  // Completed and saved are read from the cell now, not captured
                                  // at the request, as they may have changed during the fetch.
                                  const auto& shown = cell->zovaPlusAsset_;
                                  cell->styleImage(shown && shown->isCompleted().value_or(false), cell->isSaved_);
                                  if (auto picture = cell->zovaPlusAssetImageView()) picture->setImage(image);
                              });
                          });
}

// Runs just before a picture is set, from file or fetch, and puts back the border that
// prepareForReuse removes.
void ZovaPlusAssetListCell::styleImage(bool completed, bool saved) {
    auto picture = zovaPlusAssetImageView();
    if (!picture) return;
    // Clears the placeholder colour, which would otherwise show through or around the picture.
    if (auto inner = picture->resourceImageView()) inner->setBackgroundColor(platform::Color::clear());
    picture->layer()->setBorderWidth(0.5);
    picture->layer()->setCornerRadius(6);
    auto border = platform::Color::named("imageBorder");
    // The layer gets a colour already resolved for the current appearance, so it does not follow a
    // switch to dark by itself; traitCollectionDidChange leads back here to resolve it again.
    picture->layer()->setBorderColor(border ? std::optional(border->resolved(traitCollection())) : std::nullopt);
    picture->setClipsToBounds(true);
    // Keeps the picture's own colours when the system inverts the screen.
    picture->setAccessibilityIgnoresInvertColors(true);
    picture->setCompleted(completed);
    picture->setDarkOverlayIsVisible(completed);
    picture->setIsSaved(saved);
}

void ZovaPlusAssetListCell::updateLayoutForTextSize() {
    // The text-size test decides the arrangement and the constraint values. Without a loaded
    // layout there is no root, and this step is skipped.
    if (auto root = rootStackView())
        rows::adaptLayout(*root, zovaPlusAssetImageView(), widthConstraint_.get(), heightConstraint_.get(), baselineConstraint_.get(),
                          rows::isAccessibilitySize(traitCollection()));
    loadImage();
}

void ZovaPlusAssetListCell::setActionsController(std::shared_ptr<AssetActionsController> controller) {
    actionsController_ = std::move(controller);
    configureAccessibility();
}

void ZovaPlusAssetListCell::configureAccessibility() {
    if (!actionsController_) return;
    std::weak_ptr<ZovaPlusAssetListCell> weakCell = std::static_pointer_cast<ZovaPlusAssetListCell>(shared_from_this());
    // The cell owns these handlers, so they hold it weakly; a strong capture would form a cycle. A
    // handler whose cell is gone answers false.
    setAccessibilityCustomActions(rows::accessibilityActions(actionsController_->accessibilityActions(), [weakCell](SwipeAction kind) {
        auto cell = weakCell.lock();
        return cell && cell->performAccessibilityAction(kind);
    }));
}

bool ZovaPlusAssetListCell::performAccessibilityAction(SwipeAction action) {
    // The controller may go while it runs (the row is reconfigured): keep it for the step.
    auto controller = actionsController_;
    if (controller) controller->performAction(action);
    // Only saving and unsaving change the mark. It is read back from the store after the action,
    // not assumed from which action was asked for.
    if (controller && (action == SwipeAction::Unsave || action == SwipeAction::Save))
        if (auto picture = zovaPlusAssetImageView()) picture->setIsSaved(DiscoverPersistentService::assetWithUserState(controller->swipeAsset));
    // Rebuilt after the action because the controller may now offer a different set.
    configureAccessibility();
    return true;
}

std::optional<std::string> ZovaPlusAssetListCell::accessibilityLabel() const {
    auto picture = zovaPlusAssetImageView();
    auto title = zovaPlusAssetTitle();
    auto type = typeLabel();
    auto line = readTimeLabel();
    // The time line gives its spoken label, not its displayed text. Saved is asked of the picture,
    // which performAccessibilityAction updates, so the label follows a save made from the row.
    return rows::joinedLabel({title ? title->text() : std::nullopt, type ? type->text() : std::nullopt,
                              line ? line->accessibilityLabel() : std::nullopt,
                              picture && picture->isSaved() ? std::optional(rows::localized(rows::SavedKey)) : std::nullopt});
}

std::vector<std::string> ZovaPlusAssetListCell::accessibilityUserInputLabels() const {
    auto title = zovaPlusAssetTitle();
    // One entry in every case: the title alone, or an empty string without one.
    return {title ? title->text().value_or("") : std::string()};
}

void ZovaPlusAssetListCell::prepareForReuse() {
    ListCell::prepareForReuse();
    if (auto picture = zovaPlusAssetImageView()) {
        // Image, marks and border go together, so an emptied row shows the plain placeholder until
        // styleImage runs again. The inner view is cleared as well and gets a grey background,
        // with a system grey if the named colour is missing.
        picture->setImage(nullptr);
        picture->setCompleted(false);
        picture->setIsSaved(false);
        picture->layer()->setBorderWidth(0);
        picture->layer()->setBorderColor(platform::Color::clear());
        if (auto inner = picture->resourceImageView()) {
            inner->setImage(nullptr);
            inner->setBackgroundColor(platform::Color::named("ImagePlaceholderBg").value_or(platform::SystemColor::systemGray5()));
        }
    }
    if (auto line = readTimeLabel()) {
        line->setText(std::nullopt);
        // The spoken label is stored apart from the text, so clearing the text alone would leave
        // the old time to be read out.
        line->setAccessibilityLabel(std::nullopt);
    }
    if (auto type = typeLabel()) type->setText(std::nullopt);
    // From here a fetch still running for the previous video no longer matches and its picture is
    // dropped.
    assetID_ = 0;
}

void ZovaPlusAssetListCell::traitCollectionDidChange(const platform::TraitCollection& previous) {
    ListCell::traitCollectionDidChange(previous);
    // Runs for a change of appearance as well as of text size, since the image address and the
    // border colour depend on dark mode.
    updateLayoutForTextSize();
}

platform::Size ZovaPlusAssetListCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) {
    auto root = rootStackView();
    if (!root) return ListCell::systemLayoutSizeFitting(target, horizontalPriority, verticalPriority);
    // A target without a width takes the present one: target 0 in a row 390 wide measures at 390.
    const double width = target.width > 0 ? target.width : bounds().width();
    // Taken from the constraint in force, so the measured height follows what the layout step last
    // set for the picture.
    const double side = heightConstraint_ ? heightConstraint_->constant() : 0;
    const double stacked = rows::stackedHeight(*root, zovaPlusAssetImageView(), side, width - 2 * rows::SideMargin, horizontalPriority,
                                               verticalPriority);
    // The text is measured between the two side margins, then both vertical margins are added.
    // Short content is raised to the minimum row height.
    return {width, std::max(stacked + 2 * rows::VerticalMargin, rows::MinimumRowHeight)};
}

void ZovaPlusAssetListCell::describeInto(platform::DescribeNode& node) const {
    ListCell::describeInto(node);
    node.addWord("short video " + std::to_string(assetID_));
    // An absent or empty time line adds no word, so the description lists only what the row holds.
    if (auto line = readTimeLabel(); line && line->text() && !line->text()->empty()) node.addWord("time line: " + *line->text());
    if (auto picture = zovaPlusAssetImageView()) {
        if (picture->isSaved()) node.addWord("saved");
        if (picture->completed()) node.addWord("completed");
        if (picture->image()) node.addWord("image");
    }
}

}  // namespace zova
