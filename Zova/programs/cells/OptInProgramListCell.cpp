/*
 * Builds a program's row from a layout written in code, then fills it and guards it against late
 * pictures. The layout's builder creates the views and connects them to the weak references
 * declared in the constructor; awakeFromNib and configureWithProgram use those directly, so a row
 * has to come from the layout before it is filled. Configuring records the wanted picture's path
 * and starts a load, whose check compares that path again before the picture is accepted. Reuse
 * clears the path, which turns away a load still under way.
 */
#include "Zova/programs/cells/OptInProgramListCell.hpp"

#include "Platform/storage/Device.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/programs/cells/OptInProgramPicture.hpp"
#include "Zova/programs/cells/OptInProgramSpokenLabel.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/store/NUVImageType.hpp"

namespace zova {

OptInProgramListCell::OptInProgramListCell() : OptInProgramListCell(platform::Rect{}) {}

OptInProgramListCell::OptInProgramListCell(platform::Rect frame) : GridCell(frame) {
    // These names must match the ones passed to build.outlet in registerLayout, or the reference
    // stays empty.
    declareOutlet("contentStackView", contentStackView_);
    declareOutlet("labelsStackView", labelsStackView_);
    declareOutlet("titleLabel", titleLabel_);
    declareOutlet("subtitleLabel", subtitleLabel_);
    declareOutlet("imageView", imageView_);
    declareOutlet("imageSizeConstraint", imageSizeConstraint_);
}

void OptInProgramListCell::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        constexpr double picture = 64;
        auto cell = build.makeTopLevel<OptInProgramListCell>(platform::Rect{0, 0, 343, 88});
        auto content = cell->contentView();
        content->setBackgroundColor(platform::SystemColor::secondarySystemGroupedBackground());

        // No font is set here: it depends on the row's text size, so awakeFromNib chooses it.
        auto title = build.make<platform::Label>();
        title->setTextColor(platform::SystemColor::label());
        title->setNumberOfLines(2);
        auto subtitle = build.make<platform::Label>();
        subtitle->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Footnote));
        subtitle->setAdjustsFontForContentSizeCategory(true);
        subtitle->setTextColor(platform::SystemColor::secondaryLabel());
        // Zero means no limit, so a long description wraps in full and makes the row taller.
        subtitle->setNumberOfLines(0);
        auto labels = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{title, subtitle});
        labels->setAxis(platform::LayoutAxis::Vertical);
        labels->setSpacing(4);
        // Below the required 1000, so in a narrow row the text gives way and the picture keeps its
        // width.
        labels->setContentCompressionResistancePriority(740, platform::LayoutAxis::Horizontal);

        auto image = build.make<platform::ImageView>();
        image->setContentMode(platform::ContentMode::ScaleAspectFit);
        image->setClipsToBounds(true);
        image->layer()->setCornerRadius(6);
        image->setBackgroundColor(platform::SystemColor::systemGray6());
        image->setTranslatesAutoresizingMaskIntoConstraints(false);
        // The height is tied to this width below, so changing this one constraint resizes the
        // whole square.
        auto size = image->widthAnchor().constraintEqualToConstant(picture);

        auto row = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{labels, image});
        row->setAxis(platform::LayoutAxis::Horizontal);
        row->setAlignment(platform::StackView::Alignment::Center);
        row->setSpacing(12);
        // Otherwise constraints made from the row's frame would clash with the ones activated
        // below.
        row->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(row);

        // At the layout's width of 343 the row gets 343 - 16 - 12 = 315, and the labels 315 - 64 -
        // 12 = 239. The trailing and bottom edges are written from the content to the row so that
        // their margins stay positive.
        platform::LayoutConstraint::activate({
            size,
            image->heightAnchor().constraintEqualTo(image->widthAnchor()),
            row->leadingAnchor().constraintEqualTo(content->leadingAnchor(), 16),
            content->trailingAnchor().constraintEqualTo(row->trailingAnchor(), 12),
            row->topAnchor().constraintEqualTo(content->topAnchor(), 12),
            content->bottomAnchor().constraintEqualTo(row->bottomAnchor(), 12),
        });

        build.outlet(cell, "contentStackView", row);
        build.outlet(cell, "labelsStackView", labels);
        build.outlet(cell, "titleLabel", title);
        build.outlet(cell, "subtitleLabel", subtitle);
        build.outlet(cell, "imageView", image);
        build.outlet(cell, "imageSizeConstraint", size);
    });
}

// Gives null when the layout is not registered, yields no objects, or its last object is not this
// type.
std::shared_ptr<OptInProgramListCell> OptInProgramListCell::loadFromLayout(const std::shared_ptr<platform::Object>& owner) {
    if (!platform::LayoutResource::exists(LayoutName)) return nullptr;
    auto objects = platform::LayoutResource::load(LayoutName, owner);
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<OptInProgramListCell>(objects.back());
}

int OptInProgramListCell::titleLinesFor(platform::ContentSizeCategory category) {
    using C = platform::ContentSizeCategory;
    // Tested first, since the accessibility sizes are also above Large and would otherwise stop at
    // 3 lines. ExtraLarge gives 3, ExtraExtraExtraLarge 4, and Large or smaller 2. The comparison
    // relies on the categories being ordered by size.
    if (platform::isAccessibilityCategory(category)) return 5;
    if (category == C::ExtraExtraExtraLarge) return 4;
    if (category > C::Large) return 3;
    return 2;
}

void OptInProgramListCell::awakeFromNib() {
    GridCell::awakeFromNib();
    auto title = titleLabel();
    title->setFont(FontHelpers::scaledSystemFont(platform::TextStyle::Subheadline, platform::FontWeight::Semibold, true,
                                                 traitCollection().preferredContentSizeCategory));
    title->setAdjustsFontForContentSizeCategory(true);
    setIsAccessibilityElement(true);
    // Added to the traits already present, so none of them is lost.
    setAccessibilityTraits(accessibilityTraits() | platform::AccessibilityTrait::Button);
    auto image = imageView();
    image->layer()->setMinificationFilter("trilinear");
    image->layer()->setShouldRasterize(true);
    // The rasterized picture needs the screen's own scale, or it would look blurred on a dense
    // display.
    image->layer()->setRasterizationScale(platform::Device::current().mainScreenScale());
    image->setAccessibilityIgnoresInvertColors(true);
    layer()->setCornerRadius(kCornerRadius);
    // The content view paints its own background, which would cover the rounded corners without
    // clipping.
    setClipsToBounds(true);
}

// A null program is allowed: it clears both texts and leaves the picture with level 0 and no
// address.
void OptInProgramListCell::configureWithProgram(const std::shared_ptr<NUVProgram>& program) {
    auto sublevel = program ? program->currentSublevel() : nullptr;
    titleLabel()->setText(program ? std::optional<std::string>(program->title()) : std::nullopt);
    subtitleLabel()->setText(sublevel ? sublevel->titleDesc().value_or("") : "");

    // The light picture whatever the appearance.
    auto level = program ? program->currentLevel() : nullptr;
    OptInProgramPicture picture;
    picture.kind = NUVImageTypeProgramLevel;
    picture.levelID = level ? level->levelID().value_or(0) : 0;
    if (level) picture.url = level->imageURL();
    // Set before the load starts, so the check already sees the new path even if it runs at once.
    wantedPicture_ = picture.path();
    // Weak, so that a slow load does not keep a discarded row alive.
    std::weak_ptr<OptInProgramListCell> weakCell = std::static_pointer_cast<OptInProgramListCell>(shared_from_this());
    picture.load(imageView(), [weakCell](const std::string& path) {
        auto cell = weakCell.lock();
        // If the row asked for level 9001 and was then configured for 9002, the path for 9001 no
        // longer matches and that picture is refused.
        return cell && cell->wantedPicture_ == path;
    });
}

std::optional<std::string> OptInProgramListCell::accessibilityLabel() const {
    if (auto set = GridCell::accessibilityLabel()) return set;
    // The labels are locked and tested here, so asking for the spoken text works even before the
    // outlets are connected.
    auto title = titleLabel_.lock();
    auto subtitle = subtitleLabel_.lock();
    return optInProgramSpokenLabel({title ? title->text() : std::nullopt, subtitle ? subtitle->text() : std::nullopt});
}

void OptInProgramListCell::prepareForReuse() {
    GridCell::prepareForReuse();
    // Another program's picture never stays on a reused row.
    imageView()->setImage(nullptr);
    wantedPicture_.clear();
}

void OptInProgramListCell::traitCollectionDidChange(const platform::TraitCollection& previous) {
    GridCell::traitCollectionDidChange(previous);
    // Runs on any trait change, not just a new text size; an unchanged size simply gives the same
    // count.
    titleLabel()->setNumberOfLines(titleLinesFor(traitCollection().preferredContentSizeCategory));
}

platform::Size OptInProgramListCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) {
    // The content view holds the constraints that set the height: the taller of labels and
    // picture, plus 24. Labels of 90 give 114, while short ones leave the picture's 88.
    return contentView()->systemLayoutSizeFitting(target, horizontalPriority, verticalPriority);
}

}  // namespace zova
