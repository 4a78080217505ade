/*
 * Builds and fills a table row with a level's picture above its description. registerLayout has to
 * run before loadFromLayout can produce a cell; the layout's outlets then give the cell weak
 * access to its label, picture and background. configureWithProgram stores the program, sets the
 * text and starts the picture load, which reads that stored program again when a fetched picture
 * arrives. A change of traits repeats only the picture load.
 */
#include "Zova/programs/ui/dashboard/ProgramOverviewCell.hpp"

#include <optional>
#include <string>
#include <vector>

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
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/ClassRegistry.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/kit/AttributedText.hpp"
#include "Zova/kit/String.hpp"
#include "Zova/kit/ViewHelpers.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/ui/dashboard/ProgramLevelPicture.hpp"
#include "Zova/store/NUVImageType.hpp"

namespace zova {

namespace {

// Sets the picture's width; its height is tied to the width, so this one number sizes the square.
constexpr double overviewRowPictureSide = 120;

// Called from each constructor, hence the check: only the first cell registers the class.
void registerOverviewRowClass() {
    auto& registry = platform::ClassRegistry::shared();
    if (!registry.contains("ProgramOverviewCell")) registry.registerClass("ProgramOverviewCell", "ListCell");
}

}  // namespace

// The outlet names must match those connected at the end of registerLayout. The members behind
// them are weak, since the view tree owns the views, and they stay empty in a cell that wasn't
// made from the layout.
ProgramOverviewCell::ProgramOverviewCell(Style, std::string reuseIdentifier) : ListCell(Style::Subtitle, std::move(reuseIdentifier)) {
    registerOverviewRowClass();
    declareOutlet("descLabel", descLabel_);
    declareOutlet("overviewImageView", overviewImageView_);
    declareOutlet("overviewBg", overviewBg_);
}

void ProgramOverviewCell::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        auto cell = build.makeTopLevel<ProgramOverviewCell>();
        cell->setFrame({0, 0, 335, 240});
        auto content = cell->contentView();

        auto background = build.make<platform::View>(platform::Rect{});
        background->setTranslatesAutoresizingMaskIntoConstraints(false);
        // The background speaks for the whole row as one static text; its spoken label is set in
        // configureWithProgram together with the visible text.
        background->setIsAccessibilityElement(true);
        background->setAccessibilityTraits(platform::AccessibilityTrait::StaticText);
        content->addSubview(background);

        auto picture = build.make<platform::ImageView>();
        picture->setContentMode(platform::ContentMode::ScaleAspectFit);
        picture->setClipsToBounds(true);
        picture->setTranslatesAutoresizingMaskIntoConstraints(false);
        auto description = build.make<platform::Label>();
        // Zero means no line limit, so the description wraps and the row grows with it.
        description->setNumberOfLines(0);
        description->setTextColor(platform::SystemColor::label());
        description->setAdjustsFontForContentSizeCategory(true);
        auto stack = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{picture, description});
        stack->setAxis(platform::LayoutAxis::Vertical);
        // Centring leaves each arranged view its own width. That suits the picture, but the
        // description needs the explicit width constraint below to fill the stack and wrap at its
        // edge.
        stack->setAlignment(platform::StackView::Alignment::Center);
        stack->setSpacing(16);
        stack->setTranslatesAutoresizingMaskIntoConstraints(false);
        background->addSubview(stack);

        // Held at the list's estimate before it is measured, the row overflows rather than
        // fighting the frame it was given.
        auto bottom = content->bottomAnchor().constraintEqualTo(background->bottomAnchor());
        // One step below required, on both bottom edges. The remaining vertical chain is 16 above
        // the picture, 120 for it, 16 of spacing and 16 below the text, so the row wants 168 plus
        // the text's height: a text 72 high gives exactly the 240 of the initial frame.
        bottom->setPriority(999);
        auto stackBottom = background->bottomAnchor().constraintEqualTo(stack->bottomAnchor(), 16);
        stackBottom->setPriority(999);
        // The side insets of 16 leave the stack 303 wide in a row of 335, and the description
        // wraps at that width.
        platform::LayoutConstraint::activate({
            background->leadingAnchor().constraintEqualTo(content->leadingAnchor()),
            content->trailingAnchor().constraintEqualTo(background->trailingAnchor()),
            background->topAnchor().constraintEqualTo(content->topAnchor()),
            bottom,
            stack->leadingAnchor().constraintEqualTo(background->leadingAnchor(), 16),
            background->trailingAnchor().constraintEqualTo(stack->trailingAnchor(), 16),
            stack->topAnchor().constraintEqualTo(background->topAnchor(), 16),
            stackBottom,
            picture->widthAnchor().constraintEqualToConstant(overviewRowPictureSide),
            picture->heightAnchor().constraintEqualTo(picture->widthAnchor()),
            description->widthAnchor().constraintEqualTo(stack->widthAnchor()),
        });

        // Connected last, once the views sit in the cell's tree, which keeps them alive behind the
        // weak outlets.
        build.outlet(cell, "descLabel", description);
        build.outlet(cell, "overviewImageView", picture);
        build.outlet(cell, "overviewBg", background);
    });
}

// Gives null when the layout isn't registered, when loading yields no objects, or when the last
// object is of another type, so callers must check the result.
std::shared_ptr<ProgramOverviewCell> ProgramOverviewCell::loadFromLayout() {
    if (!platform::LayoutResource::exists(LayoutName)) return nullptr;
    auto objects = platform::LayoutResource::load(LayoutName, nullptr);
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<ProgramOverviewCell>(objects.back());
}

// The program is stored first because loadLevelImage takes it from the member, not from an
// argument.
void ProgramOverviewCell::configureWithProgram(const std::shared_ptr<NUVProgram>& shown) {
    program = shown;
    auto level = program ? program->currentLevel() : nullptr;
    if (auto html = level ? std::optional<std::string>(level->titleDescription()) : std::nullopt)
        if (auto converted = String::htmlAttributedString(*html)) {
            // A copy of its own, because the next call rewrites the fonts and colour in place.
            platform::AttributedString text = *converted;
            AttributedText::applyingDynamicTypeFonts(text, platform::TextStyle::Body, platform::SystemColor::label(),
                                                     ViewHelpers::contentSizeCategory(*this));
            if (auto label = descLabel()) {
                label->setAttributedText(text);
                // Takes the string after conversion, so no HTML tags are spoken.
                if (auto background = overviewBg()) background->setAccessibilityLabel(text.string());
            }
        }
    // Outside the text conditions, so the picture is requested even when the level has no
    // description.
    loadLevelImage();
}


// Needs a cell already owned by a shared pointer, so it can't be called from the constructor. Both
// callbacks hold the cell weakly, and a slow fetch doesn't keep a discarded row alive.
void ProgramOverviewCell::loadLevelImage() {
    std::weak_ptr<ProgramOverviewCell> weakCell = std::static_pointer_cast<ProgramOverviewCell>(shared_from_this());
    loadProgramLevelPicture(
        program.get(), ProgramLevelPicture::wanted(program.get(), *this),
        [weakCell](const std::shared_ptr<platform::Image>& image) {
            if (auto cell = weakCell.lock())
                if (auto view = cell->overviewImageView()) view->setImage(image);
        },
        [weakCell]() -> std::optional<ProgramLevelPicture> {
            // Works out the pair afresh from the cell's present program and appearance. If the
            // fetch was for level 4 and the row now shows level 5, the ids differ and the picture
            // is dropped.
            auto cell = weakCell.lock();
            if (!cell || !cell->program) return std::nullopt;
            return ProgramLevelPicture::wanted(cell->program.get(), *cell);
        });
}

// Runs on every trait change without comparing against the previous traits. Switching between
// light and dark matters only for a level with a dark address; otherwise the same pair is wanted
// again.
void ProgramOverviewCell::traitCollectionDidChange(const platform::TraitCollection& previous) {
    ListCell::traitCollectionDidChange(previous);
    loadLevelImage();
}

// A cell from the layout is measured by its content view, whose constraints define the height. One
// made in code has no description label and falls back to the base cell's measurement.
platform::Size ProgramOverviewCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) {
    if (!descLabel()) return ListCell::systemLayoutSizeFitting(target, horizontalPriority, verticalPriority);
    return contentView()->systemLayoutSizeFitting(target, horizontalPriority, verticalPriority);
}

void ProgramOverviewCell::describeInto(platform::DescribeNode& node) const {
    ListCell::describeInto(node);
    // Adds the description only once a text has been set, so an unconfigured row is described by
    // the base cell alone.
    if (auto label = descLabel(); label && label->attributedText()) node.addWord("description: " + label->attributedText()->string());
}

}  // namespace zova
