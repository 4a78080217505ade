/*
 * Lays out a grid cell in code, fills it from a wrapper record and keeps its picture matched to
 * the record on show. Loading the layout creates the cell and connects its two outlets, which
 * awakeFromNib then styles, so the outlets must be in place by then. After that configure writes
 * guidedLearningID_ and finds or requests the picture. That field is the state shared by the fetch
 * and reuse paths: an answer is shown only if its ID still equals the field, and prepareForReuse
 * resets it.
 */
#include "Zova/discover/ui/CollectionWrapperCell.hpp"

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/archive/NUVImageAdditions.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/ViewHelpers.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"

namespace zova {

namespace {

// The collection-category picture: its kind in the fetcher's table and its in-memory cache.
constexpr std::int64_t WrapperCellImageType = 2;
constexpr std::size_t WrapperCellImageCache = 2;

}  // namespace

CollectionWrapperCell::CollectionWrapperCell() : CollectionWrapperCell(platform::Rect{}) {}

// These names must match the ones registerLayout gives to build.outlet, as the strings are what
// join a built view to its weak member.
CollectionWrapperCell::CollectionWrapperCell(platform::Rect frame) : GridCell(frame) {
    declareOutlet("wrapperImageView", wrapperImageView_);
    declareOutlet("titleLabel", titleLabel_);
}

void CollectionWrapperCell::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        // At this starting size the picture is 195 * 1.25 = 243.75 high, which with the 8 point
        // gap leaves 48.25 for the title.
        constexpr double width = 195, height = 300;
        auto cell = build.makeTopLevel<CollectionWrapperCell>(platform::Rect{0, 0, width, height});
        auto content = cell->contentView();

        auto image = build.make<platform::ImageView>();
        image->setContentMode(platform::ContentMode::ScaleAspectFill);
        image->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(image);

        auto title = build.make<platform::Label>();
        title->setTextColor(platform::SystemColor::label());
        title->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(title);

        // A portrait picture four units wide by five high, the title under it.
        platform::LayoutConstraint::activate(
            {image->topAnchor().constraintEqualTo(content->topAnchor()),
             image->leadingAnchor().constraintEqualTo(content->leadingAnchor()),
             content->trailingAnchor().constraintEqualTo(image->trailingAnchor()),
             image->heightAnchor().constraintEqualTo(image->widthAnchor(), 1.25, 0),
             title->topAnchor().constraintEqualTo(image->bottomAnchor(), 8),
             title->leadingAnchor().constraintEqualTo(content->leadingAnchor()),
             content->trailingAnchor().constraintEqualTo(title->trailingAnchor()),
             content->bottomAnchor().constraintEqualTo(title->bottomAnchor())});

        // The cell's members hold both views weakly; its strong hold on them runs through the
        // content view they were added to.
        build.outlet(cell, "wrapperImageView", image);
        build.outlet(cell, "titleLabel", title);
    });
}

std::shared_ptr<CollectionWrapperCell> CollectionWrapperCell::loadFromLayout(const std::shared_ptr<platform::Object>& owner) {
    // Checked first so that an unregistered name gives null. The cell is taken as the last
    // top-level object, and the cast also gives null if that object is of another type.
    if (!platform::LayoutResource::exists(LayoutName)) return nullptr;
    auto objects = platform::LayoutResource::load(LayoutName, owner);
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<CollectionWrapperCell>(objects.back());
}

void CollectionWrapperCell::awakeFromNib() {
    GridCell::awakeFromNib();
    setIsAccessibilityElement(true);
    // Adds the button trait to those already set instead of replacing them.
    setAccessibilityTraits(accessibilityTraits() | platform::AccessibilityTrait::Button);
    titleLabel()->setFont(
        FontHelpers::scaledSystemFont(platform::TextStyle::Subheadline, platform::FontWeight::Semibold, true, ViewHelpers::contentSizeCategory(*this)));
    titleLabel()->setAdjustsFontForContentSizeCategory(true);
    auto image = wrapperImageView();
    image->layer()->setCornerRadius(5);
    // An aspect-fill picture can be larger than its view; without clipping it would spill over the
    // title and hide the rounded corners.
    image->setClipsToBounds(true);
    image->setBackgroundColor(platform::SystemColor::systemGray5());
    image->setAccessibilityIgnoresInvertColors(true);
    updateTitleLineCount();
}

// Leaves the earlier picture in place until a new one is found; clearing it is the job of
// prepareForReuse.
void CollectionWrapperCell::configure(const NUVGuidedLearningUserData& wrapper) {
    auto metadata = wrapper.guidedLearningMetaData();
    titleLabel()->setText(metadata ? std::optional<std::string>(metadata->title()) : std::nullopt);
    guidedLearningID_ = wrapper.guidedLearningID().value_or(0);

    auto& fetcher = NUVNetworkImageFetcher::sharedInstance();
    auto path = fetcher.imagePathForType(WrapperCellImageType, guidedLearningID_);
    if (path && NUVImageAdditions::existsAtPath(*path, WrapperCellImageCache)) {
        if (auto image = NUVImageAdditions::cachedImageOrContentsOfFile(*path, WrapperCellImageCache))
            wrapperImageView()->setImage(std::make_shared<platform::Image>(*image));
        return;
    }
    auto url = metadata ? std::optional<std::string>(metadata->portraitImageURL()) : std::nullopt;
    if (!url) return;
    // The fetch may outlast the cell, so its callback must not keep the cell alive.
    // shared_from_this needs a cell already owned by a shared_ptr, so configure can't run from a
    // constructor.
    std::weak_ptr<CollectionWrapperCell> weakCell = std::static_pointer_cast<CollectionWrapperCell>(shared_from_this());
    fetcher.fetchImageURL(url, WrapperCellImageType, guidedLearningID_,
                          [weakCell](const std::optional<std::int64_t>& itemID, const std::shared_ptr<platform::Image>& image) {
                              // Views are touched on the main queue only. The ID and image are
                              // copied into the block because the callback's references need not
                              // outlive its return.
                              platform::DispatchQueue::main()->async([weakCell, id = itemID.value_or(0), image] {
                                  auto cell = weakCell.lock();
                                  // Reused for another wrapper meanwhile: not ours to show.
                                  if (!cell || id != cell->guidedLearningID_ || !image) return;
                                  cell->wrapperImageView()->setImage(image);
                              });
                          });
}

void CollectionWrapperCell::updateTitleLineCount() {
    const auto category = ViewHelpers::contentSizeCategory(*this);
    int lines = 2;
    // The larger threshold is tested first, since a category that meets it meets the lower one
    // too. Anything from ExtraLarge up to just below AccessibilityLarge gets 3 lines.
    if (category >= platform::ContentSizeCategory::AccessibilityLarge)
        lines = 4;
    else if (category >= platform::ContentSizeCategory::ExtraLarge)
        lines = 3;
    titleLabel()->setNumberOfLines(lines);
}

std::optional<std::string> CollectionWrapperCell::accessibilityLabel() const {
    auto title = titleLabel_.lock();
    return title ? title->text() : std::nullopt;
}

void CollectionWrapperCell::setHighlighted(bool highlighted) {
    GridCell::setHighlighted(highlighted);
    // The helper receives the cell but no flag, so the base class has to take the new state first.
    ViewHelpers::animateHighlightScale(std::static_pointer_cast<platform::GridCell>(shared_from_this()));
}

void CollectionWrapperCell::prepareForReuse() {
    GridCell::prepareForReuse();
    wrapperImageView()->setImage(nullptr);
    // Makes pending answers miss: a picture fetched for ID 41 is compared with 0 and ignored.
    guidedLearningID_ = 0;
    titleLabel()->setText(std::nullopt);
}

void CollectionWrapperCell::traitCollectionDidChange(const platform::TraitCollection& previous) {
    GridCell::traitCollectionDidChange(previous);
    // Only the line count is worked out again here; the label was told in awakeFromNib to adjust
    // its font by itself.
    updateTitleLineCount();
}

platform::Size CollectionWrapperCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) {
    // Measures the content view because the layout's constraints are tied to that view, not to the
    // cell.
    return contentView()->systemLayoutSizeFitting(target, horizontalPriority, verticalPriority);
}

void CollectionWrapperCell::describeInto(platform::DescribeNode& node) const {
    GridCell::describeInto(node);
    if (auto title = titleLabel_.lock(); title && title->text()) node.addWord("title: " + *title->text());
    if (auto image = wrapperImageView_.lock(); image && image->image()) node.addWord("picture");
}

}  // namespace zova
