/*
 * Builds and runs a dashboard card whose views come from a layout registered in code.
 * registerLayout stores a builder under the layout name and loadFromLayout runs it, so
 * registration has to come first. The constructor only declares named outlets and an action; the
 * builder makes the views and connects them to those names. awakeFromNib then sets the fonts and
 * calls updateLayout, which fits sizes, axis and visibility to the traits. A trait change runs
 * updateLayout again and asks for the picture anew. The outlets are weak, so the code checks them
 * for null before use.
 */
#include "Zova/programs/ui/dashboard/ProgramDashboardOverviewCell.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/ClassRegistry.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/ViewHelpers.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/ui/dashboard/ProgramLevelPicture.hpp"
#include "Zova/programs/ui/dashboard/ProgramSectionHeaderDelegate.hpp"
#include "Zova/store/NUVImageType.hpp"

namespace zova {

namespace {

void registerOlderOverviewClass() {
    auto& registry = platform::ClassRegistry::shared();
    // Runs for each card constructed; the check keeps the name from being registered a second
    // time.
    if (!registry.contains("ProgramDashboardOverviewCell")) registry.registerClass("ProgramDashboardOverviewCell", "GridCell");
}

}  // namespace

ProgramDashboardOverviewCell::ProgramDashboardOverviewCell() : ProgramDashboardOverviewCell(platform::Rect{}) {}

// These names are the contract with registerLayout, whose outlet calls use the same strings;
// renaming one means changing both places. Nothing here creates the views, so a card made by the
// constructor alone has empty outlets and its getters return null.
ProgramDashboardOverviewCell::ProgramDashboardOverviewCell(platform::Rect frame) : GridCell(frame) {
    registerOlderOverviewClass();
    declareOutlet("imageView", imageView_);
    declareOutlet("imageWidthConstraint", imageWidthConstraint_);
    declareOutlet("programTitle", programTitle_);
    declareOutlet("levelTitle", levelTitle_);
    declareOutlet("descriptionLabel", descriptionLabel_);
    declareOutlet("infoButton", infoButton_);
    declareOutlet("rootStackView", rootStackView_);
    declareOutlet("infoButtonWidthConstraint", infoButtonWidthConstraint_);
    declareOutlet("infoButtonCenterYConstraint", infoButtonCenterYConstraint_);
    // registerLayout ties the button's touch-up event to this same action name, and that is how a
    // tap reaches infoButtonTapped.
    declareAction(InfoButtonAction, [this](platform::Object* sender, const platform::Event*) { infoButtonTapped(sender); });
}

// The builder captures nothing and makes its own cell, views and constraints on each run, so cards
// loaded from the layout share no views.
void ProgramDashboardOverviewCell::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        auto cell = build.makeTopLevel<ProgramDashboardOverviewCell>(platform::Rect{0, 0, 343, 120});
        auto content = cell->contentView();

        auto picture = build.make<platform::ImageView>();
        picture->setContentMode(platform::ContentMode::ScaleAspectFit);
        picture->setClipsToBounds(true);
        picture->layer()->setCornerRadius(8);
        auto programTitle = build.make<platform::Label>();
        programTitle->setTextColor(platform::SystemColor::secondaryLabel());
        programTitle->setNumberOfLines(0);
        programTitle->setAdjustsFontForContentSizeCategory(true);
        auto levelTitle = build.make<platform::Label>();
        levelTitle->setTextColor(platform::SystemColor::label());
        levelTitle->setNumberOfLines(0);
        levelTitle->setAdjustsFontForContentSizeCategory(true);
        auto description = build.make<platform::Label>();
        description->setTextColor(platform::SystemColor::secondaryLabel());
        description->setNumberOfLines(0);
        description->setAdjustsFontForContentSizeCategory(true);
        // The order here is the order from top to bottom.
        auto texts = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{programTitle, levelTitle, description});
        texts->setAxis(platform::LayoutAxis::Vertical);
        texts->setSpacing(4);
        // A low hugging priority lets the text column stretch over the width left beside the
        // picture, whose own width is fixed by a constraint.
        texts->setContentHuggingPriority(240, platform::LayoutAxis::Horizontal);
        auto root = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{picture, texts});
        root->setAxis(platform::LayoutAxis::Horizontal);
        root->setAlignment(platform::StackView::Alignment::Leading);
        root->setSpacing(RegularSpacing);
        // Without this, constraints derived from the frame could conflict with the ones activated
        // below.
        root->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(root);

        // An "i" in a ring of the tint: the icon face has no info symbol.
        auto info = build.make<platform::Button>(platform::Button::Type::System);
        info->setTitle(std::string("i"), platform::ControlState::Normal);
        info->titleLabel()->setFont(FontHelpers::roundedFontOfSize(15));
        info->layer()->setBorderWidth(1.5);
        info->layer()->setBorderColor(NUVColorAdditions::globalTintColor());
        info->layer()->setCornerRadius(InfoButtonWidth / 2);
        info->setTranslatesAutoresizingMaskIntoConstraints(false);
        // The button is a sibling of the stack, not an arranged view in it: it can follow the
        // level title's height, and it stays at the trailing side when updateLayout turns the
        // stack vertical.
        content->addSubview(info);

        // The two widths and the centre offset are kept in variables because they become outlets:
        // updateLayout later changes their constants instead of building new constraints.
        auto imageWidth = picture->widthAnchor().constraintEqualToConstant(CompactImageWidth);
        auto infoWidth = info->widthAnchor().constraintEqualToConstant(InfoButtonWidth);
        // Centred on the level title's first line.
        auto infoCenterY = info->centerYAnchor().constraintEqualTo(levelTitle->topAnchor(), 0);
        // Held at the list's estimate before it is measured, the card overflows rather than
        // fighting the frame it was given.
        auto bottom = content->bottomAnchor().constraintGreaterThanOrEqualTo(root->bottomAnchor(), 16);
        bottom->setPriority(999);
        // Across, a content width of 343 leaves the stack 343 - 16 - 8 - 24 - 16 = 279 with the
        // button at its base width. Picture and button are square through their height
        // constraints, so changing a width constant resizes both sides.
        platform::LayoutConstraint::activate({
            root->leadingAnchor().constraintEqualTo(content->leadingAnchor(), 16),
            root->topAnchor().constraintEqualTo(content->topAnchor(), 16),
            info->leadingAnchor().constraintEqualTo(root->trailingAnchor(), 8),
            content->trailingAnchor().constraintEqualTo(info->trailingAnchor(), 16),
            bottom,
            imageWidth,
            picture->heightAnchor().constraintEqualTo(picture->widthAnchor()),
            infoWidth,
            info->heightAnchor().constraintEqualTo(info->widthAnchor()),
            infoCenterY,
        });

        build.outlet(cell, "imageView", picture);
        build.outlet(cell, "imageWidthConstraint", imageWidth);
        build.outlet(cell, "programTitle", programTitle);
        build.outlet(cell, "levelTitle", levelTitle);
        build.outlet(cell, "descriptionLabel", description);
        build.outlet(cell, "infoButton", info);
        build.outlet(cell, "rootStackView", root);
        build.outlet(cell, "infoButtonWidthConstraint", infoWidth);
        build.outlet(cell, "infoButtonCenterYConstraint", infoCenterY);
        build.action(info, InfoButtonAction, platform::ControlEvent::TouchUpInside, cell);
    });
}

// Returns null when the layout is not registered, when loading yields no objects, or when the last
// object is not this class. The card is taken from the end of the loaded list.
std::shared_ptr<ProgramDashboardOverviewCell> ProgramDashboardOverviewCell::loadFromLayout() {
    if (!platform::LayoutResource::exists(LayoutName)) return nullptr;
    auto objects = platform::LayoutResource::load(LayoutName, nullptr);
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<ProgramDashboardOverviewCell>(objects.back());
}

// The fonts go in before updateLayout, which reads the level title's line height to place the info
// button.
void ProgramDashboardOverviewCell::awakeFromNib() {
    GridCell::awakeFromNib();
    const auto category = ViewHelpers::contentSizeCategory(*this);
    if (auto label = programTitle())
        label->setFont(FontHelpers::scaledSystemFont(platform::TextStyle::Caption1, platform::FontWeight::Semibold, true, category));
    if (auto label = levelTitle())
        label->setFont(FontHelpers::scaledSystemFont(platform::TextStyle::Title1, platform::FontWeight::Bold, true, category));
    if (auto label = descriptionLabel()) label->setFont(platform::Font::preferredFont(platform::TextStyle::Caption1, category));
    if (auto info = infoButton())
        info->setAccessibilityLabel(NUVLocalization::sharedLocalizer().localizedValueForKey(InfoButtonLabelKey));
    updateLayout();
}

// Reads the given traits, or the cell's own, and can be run repeatedly: sizes are worked out from
// the base constants, not from the current ones, so they don't build up.
void ProgramDashboardOverviewCell::updateLayout(const platform::TraitCollection* given) {
    const platform::TraitCollection traits = given ? *given : traitCollection();
    auto category = traits.preferredContentSizeCategory;
    // An unspecified text size would leave nothing to scale by, so the category is looked up
    // through the view helpers instead.
    if (category == platform::ContentSizeCategory::Unspecified) category = ViewHelpers::contentSizeCategory(*this);
    const platform::FontMetrics title1(platform::TextStyle::Title1);
    const bool regular = traits.horizontalSizeClass == platform::SizeClass::Regular;
    const double base = regular ? RegularImageWidth : CompactImageWidth;
    // The picture grows with the text but does not drop below its base: for a base of 44, a scaled
    // value of 60 gives 60 and one of 40 gives 44.
    if (auto width = imageWidthConstraint()) width->setConstant(std::max(base, title1.scaledValue(base, category)));
    const double infoWidth = std::max(InfoButtonWidth, title1.scaledValue(InfoButtonWidth, category));
    if (auto width = infoButtonWidthConstraint()) width->setConstant(infoWidth);
    if (auto info = infoButton()) {
        // Half the width keeps the ring a circle and the letter grows with it: a width of 24 gives
        // a radius of 12 and a font size of 14.4.
        info->layer()->setCornerRadius(infoWidth / 2);
        info->titleLabel()->setFont(FontHelpers::roundedFontOfSize(infoWidth * 0.6));
    }

    auto root = rootStackView();
    auto description = descriptionLabel();
    // An unspecified size class takes the other branch: it shows the description with the wide
    // spacing, although the picture width above starts from the compact base.
    if (traits.horizontalSizeClass == platform::SizeClass::Compact) {
        if (root) {
            root->setAxis(platform::isAccessibilityCategory(category) ? platform::LayoutAxis::Vertical : platform::LayoutAxis::Horizontal);
            root->setSpacing(CompactSpacing);
        }
        if (description) description->setHidden(true);
    } else {
        // The axis stays as it was.
        if (root) root->setSpacing(RegularSpacing);
        if (description) description->setHidden(false);
    }

    if (auto level = levelTitle()) {
        // A trait change reaches the card before its labels: the level title's font for these
        // traits is the one to measure.
        const auto& font = level->font();
        if (level->adjustsFontForContentSizeCategory() && font.followsContentSizeCategory())
            level->setFont(font.forContentSizeCategory(category, traits.legibilityWeight == platform::LegibilityWeight::Bold));
        // Has to come after the font update, since the offset is half of the new line height: a
        // line of 40 puts the button's centre 20 below the title's top.
        if (auto centerY = infoButtonCenterYConstraint()) centerY->setConstant(level->font().lineHeight() / 2);
    }
}

// A tap without a delegate does nothing. The card holds its delegate by shared_ptr and so keeps it
// alive while it is set.
void ProgramDashboardOverviewCell::infoButtonTapped(platform::Object* sender) {
    if (delegate) delegate->infoButttonPressed(sender);
}


// Does nothing until program is set. The card must already be owned by a shared_ptr, because
// shared_from_this is used here; a call from the constructor would fail.
void ProgramDashboardOverviewCell::loadProgramImage() {
    if (!program) return;
    std::weak_ptr<ProgramDashboardOverviewCell> weakCell = std::static_pointer_cast<ProgramDashboardOverviewCell>(shared_from_this());
    // Both callbacks hold the card weakly, so a running load does not keep it alive. The first
    // shows the picture; the second reports which picture the card wants at that moment, or
    // nothing if the card or its program is gone, so that a late result can be told from a current
    // one.
    loadProgramLevelPicture(
        program.get(), ProgramLevelPicture::wanted(program.get(), *this),
        [weakCell](const std::shared_ptr<platform::Image>& image) {
            if (auto cell = weakCell.lock())
                if (auto view = cell->imageView()) view->setImage(image);
        },
        [weakCell]() -> std::optional<ProgramLevelPicture> {
            auto cell = weakCell.lock();
            if (!cell || !cell->program) return std::nullopt;
            return ProgramLevelPicture::wanted(cell->program.get(), *cell);
        });
}

// The wanted picture is worked out from the cell as well as the program, so new traits can call
// for a different one.
void ProgramDashboardOverviewCell::traitCollectionDidChange(const platform::TraitCollection& previous) {
    GridCell::traitCollectionDidChange(previous);
    updateLayout();
    loadProgramImage();
}

// Measures the content view, because the constraints that give the card its height run between
// that view and its subviews.
platform::Size ProgramDashboardOverviewCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority,
                                                                    float verticalPriority) {
    return contentView()->systemLayoutSizeFitting(target, horizontalPriority, verticalPriority);
}

// Adds the level text, if there is one, and the current axis, so a description shows which
// arrangement updateLayout chose.
void ProgramDashboardOverviewCell::describeInto(platform::DescribeNode& node) const {
    GridCell::describeInto(node);
    if (auto label = levelTitle(); label && label->text()) node.addWord("level: " + *label->text());
    if (auto root = rootStackView()) node.addWord(root->axis() == platform::LayoutAxis::Vertical ? "stacked" : "side by side");
}

}  // namespace zova
