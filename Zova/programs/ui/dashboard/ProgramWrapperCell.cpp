/*
 * Shows one wrapper as a picture with its title, laid out in code by a registered builder. The
 * builder fills the two outlets by name, awakeFromNib adds the button trait and corners, and
 * configure then fills in the content. configure stores the asset id before it looks for a
 * picture, because a fetched picture arrives later on the main queue and is compared with that id.
 * The subviews are held weakly, so each use checks for null first.
 */
#include "Zova/programs/ui/dashboard/ProgramWrapperCell.hpp"

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/archive/NUVImageAdditions.hpp"
#include "Zova/kit/StringListAdditions.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/programs/data/ProgramDashboardValues.hpp"

namespace zova {

ProgramWrapperCell::ProgramWrapperCell() : ProgramWrapperCell(platform::Rect{}) {}

ProgramWrapperCell::ProgramWrapperCell(platform::Rect frame) : GridCell(frame) {
    // These names are the keys registerLayout passes to build.outlet; a name changed in one place
    // only leaves its weak pointer empty, and the title or picture is then skipped without an
    // error.
    declareOutlet("wrapperImageView", wrapperImageView_);
    declareOutlet("titleLabel", titleLabel_);
}

void ProgramWrapperCell::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        auto cell = build.makeTopLevel<ProgramWrapperCell>(platform::Rect{0, 0, 343, 72});
        // The card ground of the dashboard's other further-resources rows; the rounding shows on it.
        cell->setBackgroundColor(platform::SystemColor::secondarySystemGroupedBackground());
        auto content = cell->contentView();

        auto image = build.make<platform::ImageView>();
        image->setContentMode(platform::ContentMode::ScaleAspectFill);
        image->setClipsToBounds(true);
        image->layer()->setCornerRadius(6);
        image->setBackgroundColor(platform::SystemColor::systemGray5());
        // Keeps the photograph in its real colours when the system inverts the display.
        image->setAccessibilityIgnoresInvertColors(true);
        image->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(image);

        auto title = build.make<platform::Label>();
        title->setFont(platform::Font::preferredFont(platform::TextStyle::Headline));
        title->setAdjustsFontForContentSizeCategory(true);
        title->setTextColor(platform::SystemColor::label());
        title->setNumberOfLines(0);
        title->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(title);

        // A landscape thumbnail at the leading edge, the title beside it; the taller one sets the height.
        auto imageBottom = content->bottomAnchor().constraintGreaterThanOrEqualTo(image->bottomAnchor(), 12);
        // Both bottom constraints are lower bounds, so the picture and the title can each push the
        // row taller without conflicting with the other.
        auto titleBottom = content->bottomAnchor().constraintGreaterThanOrEqualTo(title->bottomAnchor(), 12);
        // A short title beside the middle of the picture; a long one grows the row below it.
        auto centred = title->centerYAnchor().constraintEqualTo(image->centerYAnchor());
        // Below the required priority of 1000, so centring gives way to the title's top inset. The
        // picture's centre is at 12 + 45 / 2 = 34.5; a title 60 high centred there would start at
        // 4.5, and the required minimum of 12 moves it down instead.
        centred->setPriority(750);
        // The picture is 80 wide and 80 x 0.5625 = 45 high, so with 12 above and below it the
        // content is at least 69 high. At a content width of 343 the title gets 343 - 12 - 80 - 12
        // - 16 = 223.
        platform::LayoutConstraint::activate({
            image->leadingAnchor().constraintEqualTo(content->leadingAnchor(), 12),
            image->topAnchor().constraintEqualTo(content->topAnchor(), 12),
            image->widthAnchor().constraintEqualToConstant(80),
            image->heightAnchor().constraintEqualTo(image->widthAnchor(), 0.5625, 0),
            imageBottom,
            title->leadingAnchor().constraintEqualTo(image->trailingAnchor(), 12),
            content->trailingAnchor().constraintEqualTo(title->trailingAnchor(), 16),
            title->topAnchor().constraintGreaterThanOrEqualTo(content->topAnchor(), 12),
            titleBottom,
            centred,
        });

        build.outlet(cell, "wrapperImageView", image);
        build.outlet(cell, "titleLabel", title);
    });
}

std::shared_ptr<ProgramWrapperCell> ProgramWrapperCell::loadFromLayout(const std::shared_ptr<platform::Object>& owner) {
    if (!platform::LayoutResource::exists(LayoutName)) return nullptr;
    auto objects = platform::LayoutResource::load(LayoutName, owner);
    // Takes the last top-level object; the cast gives null when that object is not a
    // ProgramWrapperCell.
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<ProgramWrapperCell>(objects.back());
}

void ProgramWrapperCell::awakeFromNib() {
    // The constructors set none of what follows, so a cell made straight from a frame has neither
    // the button trait nor the rounded corners.
    GridCell::awakeFromNib();
    setIsAccessibilityElement(true);
    setAccessibilityTraits(accessibilityTraits() | platform::AccessibilityTrait::Button);
    layer()->setCornerRadius(CornerRadius);
    setClipsToBounds(false);
}

void ProgramWrapperCell::configure(const ProgramMoreResources& resource) {
    if (auto title = titleLabel()) title->setText(resource.title);
    // The cast gives null for a missing entity as well as for one of another type, and both end up
    // with id 0.
    auto asset = std::dynamic_pointer_cast<NUVLearnAssetUserData>(resource.entity);
    assetID_ = asset ? asset->assetID().value_or(0) : 0;

    auto& fetcher = NUVNetworkImageFetcher::sharedInstance();
    auto path = fetcher.imagePathForType(ImageType, assetID_);
    if (path && NUVImageAdditions::existsAtPath(*path, ImageCache)) {
        if (auto image = NUVImageAdditions::cachedImageOrContentsOfFile(*path, ImageCache))
            if (auto view = wrapperImageView()) view->setImage(std::make_shared<platform::Image>(*image));
        // A path that exists ends the work here, so the fetcher is asked only when there is no
        // local file or cached picture.
        return;
    }
    if (!resource.imageURL) return;
    // Weak, so a fetch still running does not keep the cell alive. shared_from_this needs the cell
    // to be owned by a shared_ptr already, as one from loadFromLayout is.
    std::weak_ptr<ProgramWrapperCell> weakCell = std::static_pointer_cast<ProgramWrapperCell>(shared_from_this());
    fetcher.fetchImageURL(resource.imageURL, ImageType, assetID_,
                          [weakCell](const std::optional<std::int64_t>& itemID, const std::shared_ptr<platform::Image>& image) {
                              // The id and picture are captured by value for the hop to the main
                              // queue, and the cell is locked only there, so its id and image view
                              // are touched on the main thread alone. If the cell went from id 12
                              // to id 15 meanwhile, the picture for 12 fails the comparison.
                              platform::DispatchQueue::main()->async([weakCell, itemID, image] {
                                  auto cell = weakCell.lock();
                                  // Reused for another wrapper meanwhile: not ours to show.
                                  if (!cell || !itemID || *itemID != cell->assetID_ || !image) return;
                                  if (auto view = cell->wrapperImageView()) view->setImage(image);
                              });
                          });
}

std::optional<std::string> ProgramWrapperCell::accessibilityLabel() const {
    auto title = titleLabel();
    // A missing label and a label without text both enter as nullopt and are filtered out, so the
    // result is an empty string, not nullopt.
    auto texts = StringListAdditions::nonBlankStrings({title ? title->text() : std::nullopt});
    return texts.empty() ? std::string() : texts.front();
}

platform::Size ProgramWrapperCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) {
    return contentView()->systemLayoutSizeFitting(target, horizontalPriority, verticalPriority);
}

void ProgramWrapperCell::describeInto(platform::DescribeNode& node) const {
    GridCell::describeInto(node);
    auto title = titleLabel();
    // A missing label and a label without text both print as an empty quoted string.
    node.addWord("wrapper=" + platform::DescribeNode::quoted(title && title->text() ? *title->text() : std::string()));
    node.addWord("assetID=" + std::to_string(assetID_));
}

}  // namespace zova
