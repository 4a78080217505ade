/*
 * Builds a task row in code, fills it and measures it. The registered layout makes the views and
 * connects them to the outlets, awakeFromNib adds the fixed styling, a configure call supplies the
 * content, and prepareForReuse clears it before the next one. Whatever depends on the text size is
 * set again on each layout pass and before each measurement, so both work with the same fonts. The
 * id of the wanted picture links loading and reuse: it decides whether a late fetch may still
 * draw.
 */
#include "Zova/programs/cells/ProgramDetailCell.hpp"

#include <algorithm>
#include <utility>

#include "Platform/foundation/Text.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/ClassRegistry.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/kit/CellFitting.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/ViewHelpers.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/cells/ProgramChevronWidth.hpp"
#include "Zova/programs/cells/ProgramDetailRowParts.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/store/NUVImageType.hpp"

namespace zova {

namespace {

constexpr double DetailCellInset = 16;
constexpr double DetailCellVerticalInset = 12;
// The featured picture's height to its width.
constexpr double DetailCellPictureAspect = 9.0 / 16.0;
// Beside the texts in a regular width, the picture's share of the row.
constexpr double DetailCellPictureShare = 0.38;

// Called from the constructor of each row, so the check keeps later rows from registering the
// class again.
void registerDetailCellClass() {
    auto& registry = platform::ClassRegistry::shared();
    if (!registry.contains("ProgramDetailCell")) registry.registerClass("ProgramDetailCell", "ListCell");
}

std::string detailCellUpperText(const char* key) {
    return platform::Text::uppercased(NUVLocalization::sharedLocalizer().localizedValueForKey(key));
}

// The font is scaled for the category the view has at the moment of the call, which is why
// updateFonts asks for the date's font again.
platform::Font detailCellFont(platform::TextStyle style, const platform::View& view) {
    return FontHelpers::scaledSystemFont(style, platform::FontWeight::Semibold, true, ViewHelpers::contentSizeCategory(view));
}

}  // namespace

ProgramDetailCell::ProgramDetailCell(Style style, std::string reuseIdentifier) : ListCell(style, std::move(reuseIdentifier)) {
    registerDetailCellClass();
    // These names must match the strings registerLayout passes to build.outlet. The members behind
    // them are weak: the view tree owns the views, and an accessor returns null while its outlet
    // is not connected.
    declareOutlet("featuredImagesView", featuredImagesView_);
    declareOutlet("featuredImageAspectConstraint", featuredImageAspectConstraint_);
    declareOutlet("titleLabel", titleLabel_);
    declareOutlet("statusButton", statusButton_);
    declareOutlet("dateLabel", dateLabel_);
    declareOutlet("infoStackView", infoStackView_);
    declareOutlet("mainStackView", mainStackView_);
    declareOutlet("labelsStackView", labelsStackView_);
    declareOutlet("statusStackView", statusStackView_);
    declareOutlet("chevronImage", chevronImage_);
    declareOutlet("separatorView", separatorView_);
    declareOutlet("chevronWidthConstraint", chevronWidthConstraint_);
}

float ProgramDetailCell::chevronWidth(platform::ContentSizeCategory category) { return programChevronWidth(category); }

void ProgramDetailCell::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        auto cell = build.makeTopLevel<ProgramDetailCell>(Style::Default, std::string(ReuseIdentifier));
        cell->setFrame({0, 0, 375, MinimumHeight});
        cell->setSelectionStyle(SelectionStyle::None);
        auto content = cell->contentView();

        auto picture = build.make<platform::ImageView>();
        picture->setContentMode(platform::ContentMode::ScaleAspectFill);
        picture->setClipsToBounds(true);
        // Shows as a placeholder while the picture has no image.
        picture->setBackgroundColor(platform::SystemColor::secondarySystemBackground());

        auto title = build.make<platform::Label>();
        // Zero means no line limit, so a long title wraps and makes the row taller.
        title->setNumberOfLines(0);
        title->setTextColor(platform::SystemColor::label());
        title->setAdjustsFontForContentSizeCategory(true);
        auto badge = build.make<platform::Button>(platform::Button::Type::Custom);
        badge->setContentEdgeInsets({3, 8, 3, 8});
        // The button serves only as a padded, coloured label; with interaction off, a tap on it
        // goes to the row.
        badge->setUserInteractionEnabled(false);
        // The badge hugs its text at 760 and the date at 240, so spare width goes to the date and
        // the badge keeps its own size.
        badge->setContentHuggingPriority(760, platform::LayoutAxis::Horizontal);
        badge->setContentCompressionResistancePriority(760, platform::LayoutAxis::Horizontal);
        auto date = build.make<platform::Label>();
        date->setNumberOfLines(0);
        date->setTextColor(platform::SystemColor::secondaryLabel());
        date->setContentHuggingPriority(240, platform::LayoutAxis::Horizontal);

        auto status = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{badge, date});
        status->setSpacing(8);
        status->setAlignment(platform::StackView::Alignment::Center);
        auto labels = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{title, status});
        labels->setAxis(platform::LayoutAxis::Vertical);
        labels->setAlignment(platform::StackView::Alignment::Leading);
        labels->setSpacing(6);
        // The chevron has 760 for both priorities, so the labels are the ones that stretch into
        // spare width and the ones that shrink when the row is narrow.
        labels->setContentHuggingPriority(240, platform::LayoutAxis::Horizontal);
        labels->setContentCompressionResistancePriority(740, platform::LayoutAxis::Horizontal);

        auto [chevron, chevronWidth, chevronHeight] = makeProgramRowChevron(build);

        auto info = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{labels, chevron});
        info->setAlignment(platform::StackView::Alignment::Center);
        info->setSpacing(12);

        auto main = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{picture, info});
        main->setAxis(platform::LayoutAxis::Vertical);
        main->setSpacing(12);
        // The main stack is placed by constraints alone; left on, its autoresizing mask would add
        // constraints that conflict with those below.
        main->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(main);

        auto separator = build.make<platform::View>(platform::Rect{});
        separator->setBackgroundColor(platform::SystemColor::separator());
        separator->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(separator);

        // Height follows width: on a row 375 wide, less 16 on each side, a stacked picture is 343
        // wide and about 193 high.
        auto aspect = picture->heightAnchor().constraintEqualTo(picture->widthAnchor(), DetailCellPictureAspect, 0);
        // Beside the texts in a regular width; stacked, the stack's fill wins.
        auto share = picture->widthAnchor().constraintEqualTo(main->widthAnchor(), DetailCellPictureShare, 0);
        // A main stack 700 wide gives the picture 266. Just below required, the share can yield
        // without a conflict when the vertical stack stretches the picture to its full width.
        share->setPriority(999);
        // Held at the list's estimate before it is measured, the row overflows rather than squeezing.
        auto bottom = content->bottomAnchor().constraintEqualTo(main->bottomAnchor(), DetailCellVerticalInset);
        bottom->setPriority(999);
        // The trailing and bottom constraints start from the content view, so the insets stay
        // positive: the content's edge lies 16 beyond the stack's. The separator has no trailing
        // inset and runs to the row's edge.
        platform::LayoutConstraint::activate({
            main->topAnchor().constraintEqualTo(content->topAnchor(), DetailCellVerticalInset),
            main->leadingAnchor().constraintEqualTo(content->leadingAnchor(), DetailCellInset),
            content->trailingAnchor().constraintEqualTo(main->trailingAnchor(), DetailCellInset),
            bottom,
            aspect,
            share,
            chevronWidth,
            chevronHeight,
            separator->heightAnchor().constraintEqualToConstant(0.5),
            separator->leadingAnchor().constraintEqualTo(content->leadingAnchor(), DetailCellInset),
            content->trailingAnchor().constraintEqualTo(separator->trailingAnchor()),
            content->bottomAnchor().constraintEqualTo(separator->bottomAnchor()),
        });

        // The two constraints are outlets as well as the views, because the row later switches the
        // aspect on and off and changes the chevron's width.
        build.outlet(cell, "featuredImagesView", picture);
        build.outlet(cell, "featuredImageAspectConstraint", aspect);
        build.outlet(cell, "titleLabel", title);
        build.outlet(cell, "statusButton", badge);
        build.outlet(cell, "dateLabel", date);
        build.outlet(cell, "infoStackView", info);
        build.outlet(cell, "mainStackView", main);
        build.outlet(cell, "labelsStackView", labels);
        build.outlet(cell, "statusStackView", status);
        build.outlet(cell, "chevronImage", chevron);
        build.outlet(cell, "separatorView", separator);
        build.outlet(cell, "chevronWidthConstraint", chevronWidth);
    });
}

// The cell is taken from the end of the loaded objects. A layout not yet registered, an empty
// result or a last object of another type gives null, so callers must check.
std::shared_ptr<ProgramDetailCell> ProgramDetailCell::loadFromLayout(const std::shared_ptr<platform::Object>& owner) {
    if (!platform::LayoutResource::exists(LayoutName)) return nullptr;
    auto objects = platform::LayoutResource::load(LayoutName, owner);
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<ProgramDetailCell>(objects.back());
}

// Needs the outlets connected already, since it uses them without a null check.
void ProgramDetailCell::awakeFromNib() {
    ListCell::awakeFromNib();
    titleLabel()->setFont(detailCellFont(platform::TextStyle::Headline, *this));
    auto badge = statusButton();
    badge->titleLabel()->setFont(detailCellFont(platform::TextStyle::Caption2, *this));
    badge->setTitleColor(platform::SystemColor::systemBackground());
    badge->layer()->setCornerRadius(4);
    badge->setTitle(std::nullopt, platform::ControlState::Normal);
    auto picture = featuredImagesView();
    picture->layer()->setCornerRadius(16);
    picture->layer()->setBorderWidth(0.5);
    picture->layer()->setBorderColor(NUVColorAdditions::namedColor("imageBorder"));
    // Taken while the constraint is still active. The outlet is weak, so without this reference
    // the accessor could return null after showFeaturedImage(false), and the next call would
    // dereference it.
    heldAspectConstraint_ = featuredImageAspectConstraint();
    // A fresh row starts as a reused one does.
    mainStackView()->setAxis(isRegularWidth() ? platform::LayoutAxis::Horizontal : platform::LayoutAxis::Vertical);
    // The row is a single accessibility element: its texts are spoken together through
    // accessibilityLabel instead of being visited one by one.
    setIsAccessibilityElement(true);
    setAccessibilityTraits(accessibilityTraits() | platform::AccessibilityTrait::Button);
}

// A row whose own size class is unspecified asks the current trait collection. If that is
// unspecified too, the answer is false and the row stacks vertically.
bool ProgramDetailCell::isRegularWidth() const {
    auto sizeClass = traitCollection().horizontalSizeClass;
    if (sizeClass == platform::SizeClass::Unspecified) sizeClass = platform::TraitCollection::current().horizontalSizeClass;
    return sizeClass == platform::SizeClass::Regular;
}

// The text is stored twice because it has two readers: accessibilityLabel takes the button's
// spoken label, describeInto its title.
void ProgramDetailCell::showBadge(const char* key, const char* colorName) {
    auto badge = statusButton();
    const std::string text = detailCellUpperText(key);
    badge->setTitle(text, platform::ControlState::Normal);
    badge->setAccessibilityLabel(text);
    badge->setBackgroundColor(NUVColorAdditions::namedColor(colorName));
    badge->setHidden(false);
}

// A null task leaves the row as it was. The date's text is set here but not its visibility, so a
// row that last showed next steps has to pass through prepareForReuse first.
void ProgramDetailCell::configureWithTask(const std::shared_ptr<NUVProgramTask>& task) {
    if (!task) return;
    titleLabel()->setText(task->title());
    dateLabel()->setText(task->dueDateText());
    // Hidden first, so a task that is neither new nor due soon ends without a badge; showBadge
    // makes it visible again.
    statusButton()->setHidden(true);
    if (task->isNew()) showBadge(NewTitleKey, "Azul");
    // Runs after the NEW check so that it overwrites it: a task both new and due soon shows DUE
    // SOON. A completion state that is absent counts as not completed.
    if (task->isDueSoon() && !task->completed().value_or(false)) showBadge(DueSoonTitleKey, "Purply");
    const bool featured = task->featured().value_or(false);
    showFeaturedImage(featured);
    if (featured) loadFeaturedImage(*task);
}

// Visibility and the aspect constraint change together, so a hidden picture does not go on asking
// for a height in proportion to its width.
void ProgramDetailCell::showFeaturedImage(bool featured) {
    featuredImagesView()->setHidden(!featured);
    featuredImageAspectConstraint()->setActive(featured);
    // The layout starts the labels at leading alignment; in a regular width they are stretched
    // across their column instead.
    if (isRegularWidth()) labelsStackView()->setAlignment(platform::StackView::Alignment::Fill);
}

// Tries the stored file first and stops there if it decodes; otherwise it fetches the address and
// reads the file at the path worked out here. An absent recommendation id is treated as 0, and
// without an address the picture keeps its placeholder.
void ProgramDetailCell::loadFeaturedImage(const NUVProgramTask& task) {
    const std::int64_t imageID = task.recommendationID().value_or(0);
    auto picture = featuredImagesView();
    // Configured again for another task without a reuse: the earlier task's picture goes.
    if (featuredImageID_ != imageID) picture->setImage(nullptr);
    // Recorded before the fetch starts, because the completion compares its own id with this one.
    featuredImageID_ = imageID;
    auto& fetcher = NUVNetworkImageFetcher::sharedInstance();
    const auto path = fetcher.imagePathForType(NUVImageTypeProgramTask, imageID);
    if (path)
        if (auto image = platform::Image::imageWithContentsOfFile(*path)) {
            picture->setImage(image);
            return;
        }
    auto url = task.portraitImageURL();
    if (!url || url->empty()) return;
    // Weak, so a pending fetch does not keep the row alive. shared_from_this requires that a
    // shared_ptr already owns the row.
    std::weak_ptr<ProgramDetailCell> weakCell = std::static_pointer_cast<ProgramDetailCell>(shared_from_this());
    fetcher.fetchImageURL(url, NUVImageTypeProgramTask, imageID,
                          [weakCell, imageID, path](const std::optional<std::int64_t>& reported, const std::shared_ptr<platform::Image>&) {
                              // An absent report never equals an id, so it is dropped here too.
                              // Without a path there would be no file to read.
                              if (reported != imageID || !path) return;
                              // The row's id and views belong to the main thread, so they are
                              // looked at only after this hop.
                              platform::DispatchQueue::main()->async([weakCell, imageID, path] {
                                  auto cell = weakCell.lock();
                                  // Reused for another row meanwhile: that row's picture stays.
                                  if (!cell || cell->featuredImageID_ != imageID) return;
                                  if (auto image = platform::Image::imageWithContentsOfFile(*path)) cell->featuredImagesView()->setImage(image);
                              });
                          });
}

// The row is stacked vertically whatever its width class, and the date and picture are hidden.
// prepareForReuse brings back the axis and the visibility of both; a null sublevel changes
// nothing.
void ProgramDetailCell::configureNextSteps(const std::shared_ptr<NUVProgramSublevel>& sublevel) {
    if (!sublevel) return;
    mainStackView()->setAxis(platform::LayoutAxis::Vertical);
    titleLabel()->setText(sublevel->title());
    dateLabel()->setHidden(true);
    showBadge(NextStepsTitleKey, "Azul");
    featuredImagesView()->setHidden(true);
    featuredImageAspectConstraint()->setActive(false);
    // Applies the new axis and the hidden views at once instead of at the next layout pass.
    layoutIfNeeded();
}

void ProgramDetailCell::prepareForReuse() {
    ListCell::prepareForReuse();
    // From here a picture still on its way fails its id comparison, even if the row has not been
    // configured again yet.
    featuredImageID_.reset();
    auto picture = featuredImagesView();
    picture->setImage(nullptr);
    picture->setHidden(false);
    auto badge = statusButton();
    badge->setHidden(false);
    badge->setTitle(std::nullopt, platform::ControlState::Normal);
    // Cleared along with the title: the badge is visible again, so accessibilityLabel would
    // otherwise still speak the earlier row's text.
    badge->setAccessibilityLabel(std::nullopt);
    auto date = dateLabel();
    date->setHidden(false);
    date->setText(std::nullopt);
    mainStackView()->setAxis(isRegularWidth() ? platform::LayoutAxis::Horizontal : platform::LayoutAxis::Vertical);
}

// At the accessibility sizes the badge goes above the date, both at the leading edge, so that
// large texts need not share one line. Both properties are set in either case, so the stack also
// returns to its side-by-side form when the text gets smaller.
void ProgramDetailCell::updateFonts() {
    dateLabel()->setFont(detailCellFont(platform::TextStyle::Caption1, *this));
    const bool accessible = platform::isAccessibilityCategory(ViewHelpers::contentSizeCategory(*this));
    auto status = statusStackView();
    status->setAxis(accessible ? platform::LayoutAxis::Vertical : platform::LayoutAxis::Horizontal);
    status->setAlignment(accessible ? platform::StackView::Alignment::Leading : platform::StackView::Alignment::Center);
}

void ProgramDetailCell::applyTextSize() {
    updateFonts();
    // Only the width is set; the chevron's height is constrained in proportion to it and follows.
    chevronWidthConstraint()->setConstant(chevronWidth(ViewHelpers::contentSizeCategory(*this)));
}

// Repeating this on each pass lets a changed text size reach the row without configuring it again.
void ProgramDetailCell::layoutSubviews() {
    ListCell::layoutSubviews();
    applyTextSize();
}

platform::Size ProgramDetailCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) {
    // The fonts and the status stack of the text size the row is measured at.
    applyTextSize();
    auto size = cellFittingSizeByContent(*this, target, horizontalPriority, verticalPriority);
    // Only the height has a floor: a measured 64 becomes 80, while 120 stays.
    size.height = std::max(size.height, MinimumHeight);
    return size;
}

// Reads the weak outlets directly, so a missing view is skipped rather than dereferenced. The
// order is title, badge, date: "Walk", "NEW" and "Friday" give "Walk, NEW, Friday". With nothing
// to say, the result is an empty string, not an absent value.
std::optional<std::string> ProgramDetailCell::accessibilityLabel() const {
    std::vector<std::optional<std::string>> parts;
    if (auto title = titleLabel_.lock()) parts.push_back(title->text());
    // What is hidden is not read: a reused row's earlier badge or date stays silent.
    if (auto badge = statusButton_.lock(); badge && !badge->isHidden()) parts.push_back(badge->accessibilityLabel());
    if (auto date = dateLabel_.lock(); date && !date->isHidden()) parts.push_back(date->text());
    return programRowSpokenLabel(parts);
}

// Only the title is offered, so the row can be named by voice without its badge or date. Without a
// title the list holds one empty string.
std::vector<std::string> ProgramDetailCell::accessibilityUserInputLabels() const {
    auto title = titleLabel_.lock();
    return {title ? title->text().value_or(std::string()) : std::string()};
}

// Adds words for what the row currently shows; a hidden badge, date or picture adds none, nor does
// a date without text.
void ProgramDetailCell::describeInto(platform::DescribeNode& node) const {
    ListCell::describeInto(node);
    if (auto title = titleLabel_.lock()) node.addWord("title=" + platform::DescribeNode::quoted(title->text().value_or("")));
    if (auto badge = statusButton_.lock(); badge && !badge->isHidden())
        node.addWord("badge=" + platform::DescribeNode::quoted(badge->currentTitle().value_or("")));
    if (auto date = dateLabel_.lock(); date && !date->isHidden() && date->text())
        node.addWord("due=" + platform::DescribeNode::quoted(*date->text()));
    // A visible picture for id 12 reads "picture=task-12" once it has an image and "picture=empty"
    // until then.
    if (auto picture = featuredImagesView_.lock(); picture && !picture->isHidden())
        node.addWord(picture->image() ? "picture=task-" + std::to_string(featuredImageID_.value_or(0)) : std::string("picture=empty"));
}

}  // namespace zova
