/*
 * Builds, fills and recycles one card that shows a wrapper's portrait picture over its title. The
 * layout built here creates the views and connects them to weak outlets by name; waking then
 * applies the look, and configuring supplies the content. The wrapper's ID, kept in the card, ties
 * an asynchronous picture to the wrapper that asked for it, so it is set before a fetch starts and
 * zeroed on reuse. Fonts depend on the text size category and are worked out again whenever the
 * traits change.
 */
#include "Zova/collections/ui/WrapperCollectionListCell.hpp"

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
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
#include "Zova/store/NUVImageType.hpp"

namespace zova {

namespace {

// Passed to both the existence check and the load, so the two ask about the same cache.
constexpr std::size_t WrapperCardImageCache = 2;

}  // namespace

WrapperCollectionListCell::WrapperCollectionListCell() : WrapperCollectionListCell(platform::Rect{}) {}

// The outlet names declared here have to match those connected at the end of registerLayout. The
// pointers are weak: the view tree owns the picture and the title.
WrapperCollectionListCell::WrapperCollectionListCell(platform::Rect frame) : GridCell(frame) {
    declareOutlet("imageView", imageView_);
    declareOutlet("titleLabel", titleLabel_);
}

void WrapperCollectionListCell::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        // The frame is only a starting size. At a width of 160 the picture is 160 * 4/3, about 213
        // high, the title starts 8 below it, and the title's own height decides where the content
        // ends.
        auto cell = build.makeTopLevel<WrapperCollectionListCell>(platform::Rect{0, 0, 160, 240});
        auto content = cell->contentView();

        auto image = build.make<platform::ImageView>();
        image->setContentMode(platform::ContentMode::ScaleAspectFill);
        image->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(image);

        auto title = build.make<platform::Label>();
        title->setTextColor(platform::SystemColor::label());
        title->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(title);

        // A portrait picture three units wide by four high, the title under it.
        platform::LayoutConstraint::activate(
            {image->topAnchor().constraintEqualTo(content->topAnchor()),
             image->leadingAnchor().constraintEqualTo(content->leadingAnchor()),
             content->trailingAnchor().constraintEqualTo(image->trailingAnchor()),
             image->heightAnchor().constraintEqualTo(image->widthAnchor(), 4.0 / 3.0, 0),
             title->topAnchor().constraintEqualTo(image->bottomAnchor(), 8),
             title->leadingAnchor().constraintEqualTo(content->leadingAnchor()),
             content->trailingAnchor().constraintEqualTo(title->trailingAnchor()),
             content->bottomAnchor().constraintEqualTo(title->bottomAnchor())});

        build.outlet(cell, "imageView", image);
        build.outlet(cell, "titleLabel", title);
    });
}

// Runs once the outlets are connected: the picture is used without a null check.
void WrapperCollectionListCell::awakeFromNib() {
    GridCell::awakeFromNib();
    setIsAccessibilityElement(true);
    setAccessibilityTraits(accessibilityTraits() | platform::AccessibilityTrait::Button);
    setBackgroundColor(platform::SystemColor::systemBackground());
    auto image = imageView();
    image->layer()->setCornerRadius(kCornerRadius);
    // An aspect-fill picture can spill over its frame, and the corner radius alone would not cut
    // its content, so both rely on clipping.
    image->setClipsToBounds(true);
    image->setBackgroundColor(platform::SystemColor::systemGray5());
    // Keeps photographs in their real colours when the system inverts the screen.
    image->setAccessibilityIgnoresInvertColors(true);
    updateFonts();
}

// Called on waking and on each trait change; without a title it does nothing. The category is read
// from this cell's own traits, and both the font and the line limit follow from it.
void WrapperCollectionListCell::updateFonts() {
    auto title = titleLabel();
    if (!title) return;
    const auto category = ViewHelpers::contentSizeCategory(*this);
    title->setFont(FontHelpers::scaledSystemFont(platform::TextStyle::Subheadline, platform::FontWeight::Semibold, true, category));
    title->setAdjustsFontForContentSizeCategory(true);
    // Large accessibility sizes fit fewer words on a line, so they get a third line.
    title->setNumberOfLines(platform::isAccessibilityCategory(category) ? 3 : 2);
}

// Shows the text at once and the picture from the nearest source: a stored one ends the method
// early, and only otherwise is the URL fetched. A wrapper without metadata clears the title, so a
// reused card does not keep the old one.
void WrapperCollectionListCell::configure(const NUVGuidedLearningUserData& wrapper) {
    auto metadata = wrapper.guidedLearningMetaData();
    titleLabel()->setText(metadata ? std::optional<std::string>(metadata->title()) : std::nullopt);
    guidedLearningID_ = wrapper.guidedLearningID().value_or(0);

    auto& fetcher = NUVNetworkImageFetcher::sharedInstance();
    const std::string path = fetcher.imagePathForType(NUVImageTypeCollectionCategory, guidedLearningID_).value_or("");
    if (!path.empty() && NUVImageAdditions::existsAtPath(path, WrapperCardImageCache)) {
        if (auto image = NUVImageAdditions::cachedImageOrContentsOfFile(path, WrapperCardImageCache))
            imageView()->setImage(std::make_shared<platform::Image>(*image));
        return;
    }
    auto url = metadata ? std::optional<std::string>(metadata->portraitImageURL()) : std::nullopt;
    if (!url) return;
    // The fetch holds the cell weakly, so a pending download does not keep a discarded card alive.
    // shared_from_this needs the cell to be owned by a shared_ptr already.
    std::weak_ptr<WrapperCollectionListCell> weakCell = std::static_pointer_cast<WrapperCollectionListCell>(shared_from_this());
    fetcher.fetchImageURL(url, NUVImageTypeCollectionCategory, guidedLearningID_,
                          [weakCell](const std::optional<std::int64_t>& itemID, const std::shared_ptr<platform::Image>& image) {
                              // Views are touched on the main queue only, and the ID is compared
                              // there, at the moment of showing. If the card asked for 9201 and
                              // now shows 9202, the picture for 9201 fails the comparison and is
                              // dropped.
                              platform::DispatchQueue::main()->async([weakCell, id = itemID.value_or(0), image] {
                                  auto cell = weakCell.lock();
                                  // Reused for another wrapper meanwhile: not ours to show.
                                  if (!cell || id != cell->guidedLearningID_ || !image) return;
                                  cell->imageView()->setImage(image);
                              });
                          });
}

std::optional<std::string> WrapperCollectionListCell::accessibilityLabel() const {
    auto title = titleLabel_.lock();
    return title ? title->text() : std::nullopt;
}

void WrapperCollectionListCell::setHighlighted(bool highlighted) {
    GridCell::setHighlighted(highlighted);
    ViewHelpers::animateHighlightScale(std::static_pointer_cast<platform::GridCell>(shared_from_this()));
}

// Zeroing the ID makes a late picture for the previous wrapper fail the comparison in configure,
// and clearing the image keeps that wrapper's picture from showing until the new one arrives. The
// title stays until the next configure replaces it.
void WrapperCollectionListCell::prepareForReuse() {
    GridCell::prepareForReuse();
    guidedLearningID_ = 0;
    if (auto image = imageView()) image->setImage(nullptr);
}

void WrapperCollectionListCell::traitCollectionDidChange(const platform::TraitCollection& previous) {
    GridCell::traitCollectionDidChange(previous);
    updateFonts();
}

// Measures the content view, where the layout's constraints live, so the card's height follows
// from its width and the title's lines.
platform::Size WrapperCollectionListCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority,
                                                                  float verticalPriority) {
    return contentView()->systemLayoutSizeFitting(target, horizontalPriority, verticalPriority);
}

// Adds a word only for what is present, so a card still waiting for its picture is described
// without one.
void WrapperCollectionListCell::describeInto(platform::DescribeNode& node) const {
    GridCell::describeInto(node);
    if (auto title = titleLabel_.lock(); title && title->text()) node.addWord("title: " + platform::DescribeNode::quoted(*title->text()));
    if (auto image = imageView_.lock(); image && image->image()) node.addWord("picture");
}

}  // namespace zova
