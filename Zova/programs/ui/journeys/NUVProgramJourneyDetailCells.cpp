/*
 * Builds the journey detail's rows and cards in code, fills them from tasks and sublevels, and
 * writes out what they show as words for a description. Each registerLayout stores a builder under
 * a layout name; the builder makes the cell, its subviews and constraints, then ties the views to
 * the outlet names the cell declared in its constructor. The configure methods reach those views
 * later through weak outlets and test each for null before using it. One activity cell class
 * serves both tasks and sublevels, so a reused row can pass from one configure method to the
 * other.
 */
#include "Zova/programs/ui/journeys/NUVProgramJourneyDetailCells.hpp"

#include <vector>

#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/layouts/FlowLayout.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/kit/CellFitting.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/StringListAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/programs/ui/journeys/NUVProgramFeaturedTasksController.hpp"
#include "Zova/store/NUVPersistentService.hpp"

namespace zova {

namespace {

// In the activity row's 90-point frame a centred picture of 66 leaves 12 above and below, the same
// distance as RowInset.
constexpr double RowPictureSize = 66;
constexpr double RowInset = 12;
// The order is top, left, bottom, right. The layouts below use only the side margins through the
// margins guide; they measure vertical distances from the content view itself.
constexpr platform::EdgeInsets RowMargins{8, journeydetail::SideMargin, 8, journeydetail::SideMargin};
constexpr const char* CompletedKey = "VST.ACCESSIBILITY.COMPLETED.TITLE";

// Makes the label the rows and cards share: its font comes from a text style and follows the
// reader's text size setting, so a label's height can change while the app runs. A line count of 0
// means no limit.
std::shared_ptr<platform::Label> rowLabel(platform::LayoutBuilder& build, platform::TextStyle style, platform::FontWeight weight,
                                          const platform::Color& color, int lines) {
    auto label = build.make<platform::Label>();
    label->setFont(FontHelpers::preferredFontForTextStyle(style, weight));
    label->setAdjustsFontForContentSizeCategory(true);
    label->setTextColor(color);
    label->setNumberOfLines(lines);
    // Constraints or a stack place the label. With this left on, its frame would be turned into
    // constraints too, and those would conflict with the ones set here.
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    return label;
}

// Without an end date the result is no text, not a date made from zero, so passing it on to
// setText also removes the date a reused label had. Rows and cards share the row's template and so
// show a date alike.
std::optional<std::string> dueDateText(const std::optional<std::int64_t>& endDate) {
    if (!endDate) return std::nullopt;
    return NUVDateAdditions::epochDateStringFromTimestamp(platform::Value(*endDate), NUVProgramActivityCell::DueDateTemplate);
}

// Blanks are dropped before joining, so the separator goes only between real parts: "Article",
// nothing and "May 1" give "Article, May 1". If all parts are blank the result is an empty string.
std::string joinedParts(std::vector<std::optional<std::string>> parts) {
    std::string joined;
    for (const auto& part : StringListAdditions::nonBlankStrings(parts)) joined += (joined.empty() ? "" : ", ") + part;
    return joined;
}

// Adds name="text" only for a label the reader can see. A missing word therefore means the label
// is absent, hidden or empty, and old text in a hidden label does not show up.
void addText(platform::DescribeNode& node, const char* name, const std::shared_ptr<platform::Label>& label) {
    if (label && !label->isHidden() && label->text() && !label->text()->empty())
        node.addWord(std::string(name) + "=" + platform::DescribeNode::quoted(*label->text()));
}

// A view may have no size class of its own yet, for instance before it joins a window; the current
// traits then decide. If those are unspecified as well, the answer is false and the cards are
// stacked.
bool isRegularWidth(const platform::View& view) {
    auto sizeClass = view.traitCollection().horizontalSizeClass;
    if (sizeClass == platform::SizeClass::Unspecified) sizeClass = platform::TraitCollection::current().horizontalSizeClass;
    return sizeClass == platform::SizeClass::Regular;
}

}  // namespace

// The kind comes in as a plain integer and is cast back to the image type here. Without an id no
// path is looked up, and without a path no file is read. Nothing is kept between calls, so each
// configure looks the picture up again.
std::shared_ptr<platform::Image> journeydetail::entityImage(std::int64_t imageKind, std::optional<std::int64_t> recommendationID) {
    if (!recommendationID) return nullptr;
    auto path = NUVPersistentService::learnAssetImagePathForType(static_cast<NUVAssetImageType>(imageKind), *recommendationID);
    return path ? platform::Image::imageWithContentsOfFile(*path) : nullptr;
}

// Header.

void NUVProgramHeaderCell::declareOutlets() {
    // Only the string ties a view to its field, so these names must match the ones registerLayout
    // passes to build.outlet. The constructor calls this, so the fields are declared before the
    // builder connects them. They are weak because the view tree owns the views.
    declareOutlet("sectionTitle", sectionTitle_);
    declareOutlet("sectionDescription", sectionDescription_);
    declareOutlet("seeAllHistoryButton", seeAllHistoryButton_);
    declareOutlet("seeHistoryChevron", seeHistoryChevron_);
}

void NUVProgramHeaderCell::registerLayout() {
    platform::LayoutResource::registerLayout(ReuseIdentifier, [](platform::LayoutBuilder& build) {
        auto cell = build.makeTopLevel<NUVProgramHeaderCell>();
        cell->setFrame({0, 0, 375, 80});
        auto content = cell->contentView();
        content->setLayoutMargins(RowMargins);
        auto title = rowLabel(build, platform::TextStyle::Title3, platform::FontWeight::Bold, platform::SystemColor::label(), 0);
        auto description =
            rowLabel(build, platform::TextStyle::Subheadline, platform::FontWeight::Regular, platform::SystemColor::secondaryLabel(), 0);
        auto button = build.make<platform::Button>(platform::Button::Type::System);
        button->setTitleColor(NUVColorAdditions::globalTintColor());
        button->setTranslatesAutoresizingMaskIntoConstraints(false);
        // The button keeps the width of its text: it resists stretching, and at 1000 it may not be
        // squeezed. A long title gives way and wraps, which its unlimited line count allows.
        button->setContentHuggingPriority(750, platform::LayoutAxis::Horizontal);
        button->setContentCompressionResistancePriority(1000, platform::LayoutAxis::Horizontal);
        auto chevron = build.make<platform::ImageView>();
        chevron->setImage(platform::systemImageNamed("chevron.right", platform::SymbolConfiguration::withPointSize(13)));
        chevron->setTintColor(NUVColorAdditions::globalTintColor());
        chevron->setContentMode(platform::ContentMode::ScaleAspectFit);
        chevron->setTranslatesAutoresizingMaskIntoConstraints(false);
        for (const auto& view : std::initializer_list<std::shared_ptr<platform::View>>{title, description, button, chevron})
            content->addSubview(view);
        auto margins = content->layoutMarginsGuide();
        // The vertical chain runs unbroken from top to bottom, so the texts decide the height: 20
        // + title + 6 + description + 12, or 38 points plus the two texts. Dropping a link would
        // leave the row without a height of its own. Trailing and bottom constraints name the
        // outer edge first so that their constants stay positive.
        platform::LayoutConstraint::activate({
            title->topAnchor().constraintEqualTo(content->topAnchor(), 20),
            title->leadingAnchor().constraintEqualTo(margins->leadingAnchor()),
            button->leadingAnchor().constraintGreaterThanOrEqualTo(title->trailingAnchor(), 8),
            button->centerYAnchor().constraintEqualTo(title->centerYAnchor()),
            chevron->leadingAnchor().constraintEqualTo(button->trailingAnchor(), 4),
            chevron->centerYAnchor().constraintEqualTo(button->centerYAnchor()),
            chevron->widthAnchor().constraintEqualToConstant(10),
            chevron->heightAnchor().constraintEqualToConstant(16),
            margins->trailingAnchor().constraintEqualTo(chevron->trailingAnchor()),
            description->topAnchor().constraintEqualTo(title->bottomAnchor(), 6),
            description->leadingAnchor().constraintEqualTo(margins->leadingAnchor()),
            margins->trailingAnchor().constraintEqualTo(description->trailingAnchor()),
            content->bottomAnchor().constraintEqualTo(description->bottomAnchor(), 12),
        });
        build.outlet(cell, "sectionTitle", title);
        build.outlet(cell, "sectionDescription", description);
        build.outlet(cell, "seeAllHistoryButton", button);
        build.outlet(cell, "seeHistoryChevron", chevron);
    });
}

// Both texts may take any number of lines, so the height depends on the width offered and the 80
// points of the layout's frame are only a starting size. The shared helper does the measuring.
platform::Size NUVProgramHeaderCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) {
    return cellFittingSizeByContent(*this, target, horizontalPriority, verticalPriority);
}

void NUVProgramHeaderCell::describeInto(platform::DescribeNode& node) const {
    ListCell::describeInto(node);
    addText(node, "title", sectionTitle());
    addText(node, "description", sectionDescription());
    // The word appears whenever the button shows; a button without a title gives empty quotes.
    if (auto button = seeAllHistoryButton(); button && !button->isHidden())
        node.addWord("history=" + platform::DescribeNode::quoted(button->currentTitle().value_or("")));
}

// Activity.

void NUVProgramActivityCell::declareOutlets() {
    declareOutlet("activityImageView", activityImageView_);
    declareOutlet("activityCompletionStatus", activityCompletionStatus_);
    declareOutlet("activityDueDate", activityDueDate_);
    declareOutlet("activityTitle", activityTitle_);
    declareOutlet("activityType", activityType_);
    declareOutlet("completionImageView", completionImageView_);
}

void NUVProgramActivityCell::registerLayout() {
    platform::LayoutResource::registerLayout(ReuseIdentifier, [](platform::LayoutBuilder& build) {
        auto cell = build.makeTopLevel<NUVProgramActivityCell>();
        cell->setFrame({0, 0, 375, 90});
        auto content = cell->contentView();
        content->setLayoutMargins(RowMargins);
        auto picture = build.make<platform::ImageView>();
        picture->setContentMode(platform::ContentMode::ScaleAspectFill);
        // Aspect fill lets a picture that is not square run past its 66-point box, so it has to be
        // clipped; the rounded corners need the clipping too.
        picture->setClipsToBounds(true);
        picture->layer()->setCornerRadius(6);
        // This colour fills the box when entityImage finds no picture, so the row keeps its shape.
        picture->setBackgroundColor(platform::SystemColor::secondarySystemBackground());
        picture->setTranslatesAutoresizingMaskIntoConstraints(false);
        auto type = rowLabel(build, platform::TextStyle::Caption1, platform::FontWeight::Semibold, NUVColorAdditions::globalTintColor(), 1);
        auto title = rowLabel(build, platform::TextStyle::Subheadline, platform::FontWeight::Semibold, platform::SystemColor::label(), 2);
        auto date = rowLabel(build, platform::TextStyle::Caption1, platform::FontWeight::Regular, platform::SystemColor::secondaryLabel(), 1);
        auto status = rowLabel(build, platform::TextStyle::Caption1, platform::FontWeight::Regular, platform::SystemColor::secondaryLabel(), 1);
        auto tick = build.make<platform::ImageView>();
        tick->setImage(platform::systemImageNamed("checkmark.circle.fill", platform::SymbolConfiguration::withPointSize(20)));
        tick->setTintColor(NUVColorAdditions::globalTintColor());
        tick->setContentMode(platform::ContentMode::ScaleAspectFit);
        tick->setTranslatesAutoresizingMaskIntoConstraints(false);
        // A hidden label takes no room in the stack, so the texts that remain close up and stay
        // centred beside the picture.
        auto texts = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{type, title, date, status});
        texts->setAxis(platform::LayoutAxis::Vertical);
        texts->setAlignment(platform::StackView::Alignment::Leading);
        texts->setSpacing(2);
        texts->setTranslatesAutoresizingMaskIntoConstraints(false);
        for (const auto& view : std::initializer_list<std::shared_ptr<platform::View>>{picture, texts, tick}) content->addSubview(view);
        auto margins = content->layoutMarginsGuide();
        // In a row 375 wide the texts get 375 - 32 for the margins - 66 - 12 - 12 - 22 = 231
        // points. The tick keeps its place while hidden, so the texts have the same width with or
        // without it. Centred texts at least 8 from the top need a row at least 16 taller than
        // they are. Nothing ties the picture to the top or bottom, so it does not hold the row
        // open.
        platform::LayoutConstraint::activate({
            picture->leadingAnchor().constraintEqualTo(margins->leadingAnchor()),
            picture->centerYAnchor().constraintEqualTo(content->centerYAnchor()),
            picture->widthAnchor().constraintEqualToConstant(RowPictureSize),
            picture->heightAnchor().constraintEqualToConstant(RowPictureSize),
            texts->leadingAnchor().constraintEqualTo(picture->trailingAnchor(), RowInset),
            texts->centerYAnchor().constraintEqualTo(content->centerYAnchor()),
            texts->topAnchor().constraintGreaterThanOrEqualTo(content->topAnchor(), 8),
            tick->leadingAnchor().constraintEqualTo(texts->trailingAnchor(), RowInset),
            tick->centerYAnchor().constraintEqualTo(content->centerYAnchor()),
            tick->widthAnchor().constraintEqualToConstant(22),
            tick->heightAnchor().constraintEqualToConstant(22),
            margins->trailingAnchor().constraintEqualTo(tick->trailingAnchor()),
        });
        build.outlet(cell, "activityImageView", picture);
        build.outlet(cell, "activityCompletionStatus", status);
        build.outlet(cell, "activityDueDate", date);
        build.outlet(cell, "activityTitle", title);
        build.outlet(cell, "activityType", type);
        build.outlet(cell, "completionImageView", tick);
    });
}

// Fills the row for a task. It also sets the hidden state of the date, the tick and the type,
// since the row may come back from showing something else.
void NUVProgramActivityCell::configureWithTask(const NUVProgramTask& task) {
    auto title = activityTitle();
    auto date = activityDueDate();
    auto type = activityType();
    if (title) title->setText(task.title());
    if (date) {
        // A reused row may last have shown the sublevel, which hides the date.
        date->setHidden(false);
        date->setText(dueDateText(task.endDate()));
    }
    // Only a sublevel can show the tick, and a reused row may still have it on.
    if (auto tick = completionImageView()) tick->setHidden(true);
    if (type) {
        auto text = task.entityTypeTitle();
        type->setText(text);
        // A missing or empty type hides its label, which would otherwise hold an empty line above
        // the title.
        type->setHidden(!text || text->empty());
    }
    // A picture that cannot be read shows none: a reused row must not keep another task's.
    if (auto picture = activityImageView())
        picture->setImage(journeydetail::entityImage(NUVAssetImageTypeProgramEntityPortrait, task.recommendationID()));
}

// Fills the same row for the level-up sublevel, which shows a completion tick and no due date.
void NUVProgramActivityCell::configureWithSublevel(const NUVProgramSublevel& sublevel) {
    if (auto title = activityTitle()) title->setText(sublevel.title());
    // The text of an earlier task may stay in the label. Hiding it is enough, because
    // accessibilityLabel and describeInto both skip hidden labels.
    if (auto date = activityDueDate()) date->setHidden(true);
    if (auto type = activityType()) type->setText(sublevel.entityTypeTitle());
    if (auto picture = activityImageView())
        picture->setImage(journeydetail::entityImage(NUVAssetImageTypeProgramEntityPortrait, sublevel.recommendationID()));
    // A sublevel whose completed value is not set counts as not completed.
    if (auto tick = completionImageView()) tick->setHidden(!sublevel.completed().value_or(false));
}

// Reads the labels as they stand rather than the task or sublevel, so it is right only after a
// configure method has run. With nothing to say it returns an empty string, not nullopt.
std::optional<std::string> NUVProgramActivityCell::accessibilityLabel() const {
    // The hidden test matters for the date: on a sublevel row it may still hold an earlier task's
    // text, which would otherwise be read aloud.
    auto shown = [](const std::shared_ptr<platform::Label>& label) -> std::optional<std::string> {
        return label && !label->isHidden() ? label->text() : std::nullopt;
    };
    std::optional<std::string> completed;
    // The tick is a picture without words, so its meaning is added as a localized word, and only
    // while it shows.
    if (auto tick = completionImageView(); tick && !tick->isHidden())
        completed = NUVLocalization::sharedLocalizer().localizedValueForKey(CompletedKey);
    return joinedParts({shown(activityType()), shown(activityTitle()), shown(activityDueDate()), completed});
}

void NUVProgramActivityCell::describeInto(platform::DescribeNode& node) const {
    ListCell::describeInto(node);
    addText(node, "type", activityType());
    addText(node, "title", activityTitle());
    addText(node, "due", activityDueDate());
    // Tells a row whose picture was found from one showing only the background colour.
    if (auto picture = activityImageView(); picture && picture->image()) node.addWord("picture");
    if (auto tick = completionImageView(); tick && !tick->isHidden()) node.addWord("completed");
}

// Show more.

void NUVProgramActivityMoreCell::registerLayout() {
    platform::LayoutResource::registerLayout(ReuseIdentifier, [](platform::LayoutBuilder& build) {
        auto cell = build.makeTopLevel<NUVProgramActivityMoreCell>();
        cell->setFrame({0, 0, 375, 44});
        auto content = cell->contentView();
        content->setLayoutMargins(RowMargins);
        auto label = rowLabel(build, platform::TextStyle::Subheadline, platform::FontWeight::Semibold, NUVColorAdditions::globalTintColor(), 1);
        // The label is pinned to both margins and so is as wide as the row's content; without this
        // its text would start at the left.
        label->setTextAlignment(platform::TextAlignment::Center);
        content->addSubview(label);
        auto margins = content->layoutMarginsGuide();
        // The label is only centred vertically, so these constraints give the row no height. It
        // has to come from outside, as 44 does in the frame above.
        platform::LayoutConstraint::activate({
            label->leadingAnchor().constraintEqualTo(margins->leadingAnchor()),
            margins->trailingAnchor().constraintEqualTo(label->trailingAnchor()),
            label->centerYAnchor().constraintEqualTo(content->centerYAnchor()),
        });
        build.outlet(cell, "showMoreLabel", label);
    });
}

void NUVProgramActivityMoreCell::describeInto(platform::DescribeNode& node) const {
    ListCell::describeInto(node);
    addText(node, "text", showMoreLabel());
}

// Featured strip.

void NUVProgramFeaturedActivityCell::registerLayout() {
    // The frame's 209 points are one card of 193 plus half of CardSpacing, 8, above and below.
    platform::LayoutResource::registerLayout(ReuseIdentifier, [](platform::LayoutBuilder& build) {
        auto cell = build.makeTopLevel<NUVProgramFeaturedActivityCell>();
        cell->setFrame({0, 0, 375, 209});
        auto content = cell->contentView();
        content->setLayoutMargins(RowMargins);
        auto layout = std::make_shared<platform::FlowLayout>();
        layout->setMinimumLineSpacing(CardSpacing);
        layout->setMinimumInteritemSpacing(CardSpacing);
        auto strip = build.make<platform::GridView>(platform::Rect{0, 0, 375, 209}, layout);
        strip->setBackgroundColor(platform::Color::clear());
        strip->setTranslatesAutoresizingMaskIntoConstraints(false);
        // The identifier is the controller's own, so that the cells it asks for are found. The
        // card's layout is named here only by its string and has to be registered separately.
        strip->registerCellResource(NUVProgramFeaturedTasksController::CardReuseIdentifier,
                                    NUVProgramFeaturedActivityCollectionViewCell::LayoutName);
        content->addSubview(strip);
        platform::LayoutConstraint::activate({
            strip->topAnchor().constraintEqualTo(content->topAnchor(), CardSpacing / 2),
            content->bottomAnchor().constraintEqualTo(strip->bottomAnchor(), CardSpacing / 2),
        });
        auto margins = content->layoutMarginsGuide();
        // Two pairs of side constraints for the same strip, of which only one may be active at a
        // time. The cell keeps both so that configureWithController can switch between them
        // whenever the width class changes the direction.
        cell->edgeConstraints_ = {strip->leadingAnchor().constraintEqualTo(content->leadingAnchor()),
                                  content->trailingAnchor().constraintEqualTo(strip->trailingAnchor())};
        cell->marginConstraints_ = {strip->leadingAnchor().constraintEqualTo(margins->leadingAnchor()),
                                    margins->trailingAnchor().constraintEqualTo(strip->trailingAnchor())};
        // A new strip starts between the margins, the stacked form; the edge pair stays inactive
        // until a regular width asks for it.
        platform::LayoutConstraint::activate(cell->marginConstraints_);
        build.outlet(cell, "featuredActivityCollectionView", strip);
    });
}

// The controller is stored first, so it is kept even if the strip's outlet is empty, in which case
// nothing else happens. Calling this again on a reused row is expected: direction, constraints and
// sizes are worked out anew from the current width class.
void NUVProgramFeaturedActivityCell::configureWithController(std::shared_ptr<NUVProgramFeaturedTasksController> controller) {
    featuredTaskController_ = std::move(controller);
    auto strip = featuredActivityCollectionView();
    if (!strip) return;
    strip->setDelegate(featuredTaskController_);
    strip->setDataSource(featuredTaskController_);
    if (auto layout = std::dynamic_pointer_cast<platform::FlowLayout>(strip->collectionViewLayout())) {
        const bool sideways = isRegularWidth(*this);
        if (sideways) {
            layout->setScrollDirection(platform::FlowLayout::ScrollDirection::Horizontal);
            strip->setShowsHorizontalScrollIndicator(false);
        } else {
            layout->setScrollDirection(platform::FlowLayout::ScrollDirection::Vertical);
        }
        // The old pair goes before the new one comes. With both active the strip's leading edge
        // would have to lie at 0 and at the 16-point margin at once, which cannot be satisfied.
        // Repeating the call with the same width class changes nothing.
        platform::LayoutConstraint::deactivate(sideways ? marginConstraints_ : edgeConstraints_);
        platform::LayoutConstraint::activate(sideways ? edgeConstraints_ : marginConstraints_);
        layout->setItemSize(featuredActitvityItemSize);
        // The inset applies at the left and right only, in both directions; the room above and
        // below comes from the strip's own constraints.
        layout->setSectionInset({0, inset, 0, inset});
        // Comes after the direction, size and inset are set, so the next layout pass works with
        // all of them.
        layout->invalidateLayout();
    }
    // Stands outside the test for a flow layout, so the cards are refreshed from the new
    // controller even if the strip has another layout. It must follow setDataSource, or the strip
    // would ask the earlier source.
    strip->reloadData();
}

// Reports the direction from the layout itself, but the card size from the value the screen set:
// 344 by 193 is given as "card=344x193". Without a strip or a flow layout only the base cell's
// words appear.
void NUVProgramFeaturedActivityCell::describeInto(platform::DescribeNode& node) const {
    ListCell::describeInto(node);
    auto strip = featuredActivityCollectionView();
    auto layout = strip ? std::dynamic_pointer_cast<platform::FlowLayout>(strip->collectionViewLayout()) : nullptr;
    if (!layout) return;
    node.addWord(layout->scrollDirection() == platform::FlowLayout::ScrollDirection::Horizontal ? "sideways" : "stacked");
    node.addWord("card=" + platform::DescribeNode::number(featuredActitvityItemSize.width) + "x" +
                 platform::DescribeNode::number(featuredActitvityItemSize.height));
}

// Card.

void NUVProgramFeaturedActivityCollectionViewCell::declareOutlets() {
    declareOutlet("featuredImageView", featuredImageView_);
    declareOutlet("dueDate", dueDate_);
    declareOutlet("title", title_);
    declareOutlet("activityType", activityType_);
}

// Registered under LayoutName, the name the strip's builder passes to registerCellResource.
void NUVProgramFeaturedActivityCollectionViewCell::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        auto card = build.makeTopLevel<NUVProgramFeaturedActivityCollectionViewCell>();
        card->setFrame({0, 0, 344, 193});
        auto content = card->contentView();
        content->setBackgroundColor(platform::SystemColor::secondarySystemBackground());
        content->layer()->setCornerRadius(10);
        // The picture reaches all four edges, so without clipping it would cover the rounded
        // corners.
        content->setClipsToBounds(true);
        auto picture = build.make<platform::ImageView>();
        picture->setContentMode(platform::ContentMode::ScaleAspectFill);
        picture->setClipsToBounds(true);
        picture->setTranslatesAutoresizingMaskIntoConstraints(false);
        // The texts sit on a dark band so they read over any picture.
        auto band = build.make<platform::View>();
        band->setBackgroundColor(platform::Color::black().withAlphaComponent(0.55));
        band->setTranslatesAutoresizingMaskIntoConstraints(false);
        auto type = rowLabel(build, platform::TextStyle::Caption1, platform::FontWeight::Semibold, platform::Color::white(), 1);
        auto title = rowLabel(build, platform::TextStyle::Headline, platform::FontWeight::Semibold, platform::Color::white(), 2);
        auto date = rowLabel(build, platform::TextStyle::Caption1, platform::FontWeight::Regular, platform::Color::white(), 1);
        auto texts = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{type, title, date});
        texts->setAxis(platform::LayoutAxis::Vertical);
        texts->setAlignment(platform::StackView::Alignment::Leading);
        texts->setSpacing(2);
        texts->setTranslatesAutoresizingMaskIntoConstraints(false);
        // Later subviews lie on top, so the picture has to go in before the band or it would hide
        // the texts.
        content->addSubview(picture);
        content->addSubview(band);
        band->addSubview(texts);
        // The band is tied to the sides and the bottom but not to the top, so its height is that
        // of the texts plus 8 above and 8 below. A title that wraps to its second line makes the
        // band grow upwards over the picture.
        platform::LayoutConstraint::activate({
            picture->topAnchor().constraintEqualTo(content->topAnchor()),
            picture->leadingAnchor().constraintEqualTo(content->leadingAnchor()),
            content->trailingAnchor().constraintEqualTo(picture->trailingAnchor()),
            content->bottomAnchor().constraintEqualTo(picture->bottomAnchor()),
            band->leadingAnchor().constraintEqualTo(content->leadingAnchor()),
            content->trailingAnchor().constraintEqualTo(band->trailingAnchor()),
            content->bottomAnchor().constraintEqualTo(band->bottomAnchor()),
            texts->topAnchor().constraintEqualTo(band->topAnchor(), 8),
            texts->leadingAnchor().constraintEqualTo(band->leadingAnchor(), RowInset),
            band->trailingAnchor().constraintEqualTo(texts->trailingAnchor(), RowInset),
            band->bottomAnchor().constraintEqualTo(texts->bottomAnchor(), 8),
        });
        build.outlet(card, "featuredImageView", picture);
        build.outlet(card, "dueDate", date);
        build.outlet(card, "title", title);
        build.outlet(card, "activityType", type);
    });
}

// Every view is set on each call, also when the task has no value for it, so a reused card keeps
// nothing of the task before. Unlike the row, the card does not hide a label that has no text.
void NUVProgramFeaturedActivityCollectionViewCell::configureWithTask(const NUVProgramTask& task) {
    if (auto label = title()) label->setText(task.title());
    if (auto label = dueDate()) label->setText(dueDateText(task.endDate()));
    if (auto label = activityType()) label->setText(task.entityTypeTitle());
    if (auto picture = featuredImageView())
        picture->setImage(journeydetail::entityImage(NUVAssetImageTypeProgramEntityLandscape, task.recommendationID()));
}

// No hidden test is needed as in the row, since this cell never hides its labels. Labels without
// text drop out in joinedParts, so a card without a due date reads as its type and title.
std::optional<std::string> NUVProgramFeaturedActivityCollectionViewCell::accessibilityLabel() const {
    auto text = [](const std::shared_ptr<platform::Label>& label) { return label ? label->text() : std::nullopt; };
    return joinedParts({text(activityType()), text(title()), text(dueDate())});
}

void NUVProgramFeaturedActivityCollectionViewCell::describeInto(platform::DescribeNode& node) const {
    GridCell::describeInto(node);
    addText(node, "type", activityType());
    addText(node, "title", title());
    addText(node, "due", dueDate());
    if (auto picture = featuredImageView(); picture && picture->image()) node.addWord("picture");
}

// Registers all five layouts in one call. The card belongs here although it is not a row: the
// strip refers to its layout by name alone, so leaving it out would leave the strip without cards
// to make.
void registerJourneyDetailCellLayouts() {
    NUVProgramHeaderCell::registerLayout();
    NUVProgramActivityCell::registerLayout();
    NUVProgramActivityMoreCell::registerLayout();
    NUVProgramFeaturedActivityCell::registerLayout();
    NUVProgramFeaturedActivityCollectionViewCell::registerLayout();
}

}  // namespace zova
