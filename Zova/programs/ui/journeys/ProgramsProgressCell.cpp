/*
 * Shows a learner's progress in one program: level picture and name, a bar between the current and
 * next level, then counters or a completion message. The layout builder makes the views and
 * connects them as outlets; configure then fills them from a dashboard controller and keeps the
 * program and its activities. A trait change uses those kept values to restyle the bar, ask for
 * the picture again and rebuild the counter rows. The spoken strings are collected while filling
 * and building rows, and the accessibility label and the description read them back. Pictures
 * arrive through callbacks that hold the card weakly.
 */
#include "Zova/programs/ui/journeys/ProgramsProgressCell.hpp"

#include <algorithm>
#include <utility>

#include "Platform/foundation/TextTemplate.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/kit/CellFitting.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/GradientProgressView.hpp"
#include "Zova/kit/StringListAdditions.hpp"
#include "Zova/kit/ViewHelpers.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/data/NUVProgramPersistenceService.hpp"
#include "Zova/programs/data/ProgramDashboardDataController.hpp"
#include "Zova/store/NUVImageType.hpp"

namespace zova {

namespace {

using TextValue = platform::TextTemplate::Value;

constexpr double ProgressCardInset = 16;

// The gradient is drawn at the bar's size when a colour is set, and the card sets them before its
// first layout: the bar draws again once it has a new size.
class ProgressCardBar : public GradientProgressView {
public:
    // Reports the base class's name, so this subclass does not show up under a name of its own.
    std::string_view className() const override { return "GradientProgressView"; }
    void layoutSubviews() override {
        GradientProgressView::layoutSubviews();
        const auto size = bounds().size;
        // An empty size is skipped without being recorded, so the first real size still draws. An
        // unchanged size returns early, so repeated layout passes do not draw again.
        if (size.width <= 0 || size.height <= 0 || size == drawnSize_) return;
        drawnSize_ = size;
        // Setting the colour to its present value changes nothing in the look asked for; it is
        // what makes the gradient draw at the new size.
        setFirstColor(firstColor());
    }

private:
    platform::Size drawnSize_;
};

std::string progressText(const char* key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

// Puts ", " before a part once something has been joined, so two parts A and B give "A, B" and a
// single part stands without a comma.
std::string progressJoined(const std::vector<std::optional<std::string>>& parts) {
    std::string joined;
    for (const auto& part : StringListAdditions::nonBlankStrings(parts)) joined += (joined.empty() ? "" : ", ") + part;
    return joined;
}

bool progressCardIsCompact(const platform::View& view) {
    auto sizeClass = view.traitCollection().horizontalSizeClass;
    // A view that has no size class yet takes the current one. If that is unspecified too, the
    // card counts as compact, because the last line lets nothing but Regular through as wide.
    if (sizeClass == platform::SizeClass::Unspecified) sizeClass = platform::TraitCollection::current().horizontalSizeClass;
    return sizeClass != platform::SizeClass::Regular;
}
// The app's text size (what the rows are cut by), else the card's.
platform::ContentSizeCategory progressCardCategory(const platform::View& view) {
    auto category = platform::TraitCollection::current().preferredContentSizeCategory;
    return category != platform::ContentSizeCategory::Unspecified ? category : ViewHelpers::contentSizeCategory(view);
}

std::shared_ptr<platform::Label> progressLabel(platform::LayoutBuilder& build, platform::TextStyle style, platform::FontWeight weight) {
    auto label = build.make<platform::Label>();
    label->setFont(FontHelpers::preferredFontForTextStyle(style, weight));
    label->setAdjustsFontForContentSizeCategory(true);
    label->setTextColor(platform::SystemColor::label());
    label->setNumberOfLines(0);
    return label;
}

// Builds the card from top to bottom as one outer stack: header, level line, separator, and a
// lower stack with the counters and the completion message. The outlet names at the end must match
// those the cell's constructor declares.
void buildProgressCardLayout(platform::LayoutBuilder& build) {
    auto cell = build.makeTopLevel<ProgramsProgressCell>(platform::Rect{0, 0, 343, 200});
    auto content = cell->contentView();
    content->setBackgroundColor(platform::SystemColor::secondarySystemGroupedBackground());
    content->layer()->setCornerRadius(12);
    content->layer()->setMasksToBounds(true);

    auto picture = build.make<platform::ImageView>();
    picture->setContentMode(platform::ContentMode::ScaleAspectFit);
    picture->setClipsToBounds(true);
    picture->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto name = progressLabel(build, platform::TextStyle::Headline, platform::FontWeight::Semibold);
    auto spacer = build.make<platform::View>();
    // Starts hidden because the header begins as a row; updateLevelImage shows the spacer when the
    // header turns into a column at accessibility text sizes.
    spacer->setHidden(true);
    auto header = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{picture, name, spacer});
    header->setSpacing(12);
    header->setAlignment(platform::StackView::Alignment::Center);

    auto current = progressLabel(build, platform::TextStyle::Footnote, platform::FontWeight::Semibold);
    auto next = progressLabel(build, platform::TextStyle::Footnote, platform::FontWeight::Semibold);
    next->setTextAlignment(platform::TextAlignment::Right);
    for (const auto& name : {current, next}) name->setContentCompressionResistancePriority(250, platform::LayoutAxis::Horizontal);
    auto bar = build.make<ProgressCardBar>();
    bar->setTrackTintColor(platform::SystemColor::systemFill());
    // With hugging and compression resistance at 1, the bar takes up spare width and is the first
    // to give way, down to its minimum of 72. The names, at 250, wrap after that. In a card 343
    // wide, the insets leave 311 and the two gaps 291, so the names share at most 219.
    bar->setContentHuggingPriority(1, platform::LayoutAxis::Horizontal);
    bar->setContentCompressionResistancePriority(1, platform::LayoutAxis::Horizontal);
    auto levels = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{current, bar, next});
    levels->setSpacing(10);
    levels->setAlignment(platform::StackView::Alignment::Center);

    auto separator = build.make<platform::View>();
    separator->setBackgroundColor(platform::SystemColor::separator());
    separator->setTranslatesAutoresizingMaskIntoConstraints(false);

    auto activities = build.make<platform::StackView>();
    activities->setAxis(platform::LayoutAxis::Vertical);
    activities->setAlignment(platform::StackView::Alignment::Leading);
    activities->setSpacing(14);
    auto completion = progressLabel(build, platform::TextStyle::Subheadline, platform::FontWeight::Regular);
    completion->setTextColor(platform::SystemColor::secondaryLabel());
    auto below = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{activities, completion});
    below->setAxis(platform::LayoutAxis::Vertical);
    below->setSpacing(10);

    auto outer = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{header, levels, separator, below});
    outer->setAxis(platform::LayoutAxis::Vertical);
    outer->setSpacing(14);
    outer->setTranslatesAutoresizingMaskIntoConstraints(false);
    content->addSubview(outer);

    // Both constraints are kept in variables because they are also outlets: the bar's height is
    // rescaled and the picture's width is switched with the text size. The picture's height is
    // tied to its width, so changing the width alone keeps it square.
    auto barHeight = bar->heightAnchor().constraintEqualToConstant(ProgramsProgressCell::BarBaseHeight);
    auto pictureWidth = picture->widthAnchor().constraintEqualToConstant(ProgramsProgressCell::PictureWidth);
    // This comes after the stacks are nested and the outer one is in the content view, since a
    // constraint needs its two views in one hierarchy.
    platform::LayoutConstraint::activate({
        pictureWidth,
        picture->heightAnchor().constraintEqualTo(picture->widthAnchor()),
        barHeight,
        // The names wrap before they squeeze the bar away.
        bar->widthAnchor().constraintGreaterThanOrEqualToConstant(72),
        separator->heightAnchor().constraintEqualToConstant(0.5),
        outer->topAnchor().constraintEqualTo(content->topAnchor(), ProgressCardInset),
        outer->leadingAnchor().constraintEqualTo(content->leadingAnchor(), ProgressCardInset),
        content->trailingAnchor().constraintEqualTo(outer->trailingAnchor(), ProgressCardInset),
        content->bottomAnchor().constraintEqualTo(outer->bottomAnchor(), ProgressCardInset),
    });

    build.outlet(cell, "levelImage", picture);
    build.outlet(cell, "programNameLabel", name);
    build.outlet(cell, "currentLevelTitleLabel", current);
    build.outlet(cell, "nextLevelTitleLabel", next);
    build.outlet(cell, "levelCompletionLabel", completion);
    build.outlet(cell, "levelProgressBar", bar);
    build.outlet(cell, "separatorView", separator);
    build.outlet(cell, "parentActivityStackView", activities);
    build.outlet(cell, "belowSeparatorStackView", below);
    build.outlet(cell, "imageAndTitleStackView", header);
    build.outlet(cell, "progressBarHeightConstraint", barHeight);
    build.outlet(cell, "imageWidthConstraint", pictureWidth);
    build.outlet(cell, "imageSpacer", spacer);
}

}  // namespace

ProgramsProgressCell::ProgramsProgressCell() : ProgramsProgressCell(platform::Rect{}) {}

// Declares the outlets under the names the layout builder connects. A cell made by this
// constructor alone has no views behind them, which is why the methods below test an outlet before
// using it.
ProgramsProgressCell::ProgramsProgressCell(platform::Rect frame) : GridCell(frame) {
    declareOutlet("levelImage", levelImage_);
    declareOutlet("programNameLabel", programNameLabel_);
    declareOutlet("currentLevelTitleLabel", currentLevelTitleLabel_);
    declareOutlet("nextLevelTitleLabel", nextLevelTitleLabel_);
    declareOutlet("levelCompletionLabel", levelCompletionLabel_);
    declareOutlet("levelProgressBar", levelProgressBar_);
    declareOutlet("separatorView", separatorView_);
    declareOutlet("parentActivityStackView", parentActivityStackView_);
    declareOutlet("belowSeparatorStackView", belowSeparatorStackView_);
    declareOutlet("imageAndTitleStackView", imageAndTitleStackView_);
    declareOutlet("progressBarHeightConstraint", progressBarHeightConstraint_);
    declareOutlet("imageWidthConstraint", imageWidthConstraint_);
    declareOutlet("imageSpacer", imageSpacer_);
}

void ProgramsProgressCell::registerLayout() { platform::LayoutResource::registerLayout(LayoutName, buildProgressCardLayout); }

// Gives null when registerLayout has not run, when the layout yields no objects, or when its last
// object is not this kind of cell.
std::shared_ptr<ProgramsProgressCell> ProgramsProgressCell::loadFromLayout(const std::shared_ptr<platform::Object>& owner) {
    if (!platform::LayoutResource::exists(LayoutName)) return nullptr;
    auto objects = platform::LayoutResource::load(LayoutName, owner);
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<ProgramsProgressCell>(objects.back());
}

void ProgramsProgressCell::awakeFromNib() {
    GridCell::awakeFromNib();
    // The outlets are connected by now, so the bar can get its height and rounding before any
    // program is set.
    styleProgressBar();
    if (auto picture = levelImage()) picture->layer()->setCornerRadius(4);
    // The whole card is one element that speaks accessibilityLabel, so its labels are not visited
    // one by one. The button trait is added to the traits already there.
    setIsAccessibilityElement(true);
    setAccessibilityTraits(accessibilityTraits() | platform::AccessibilityTrait::Button);
    for (auto label : {currentLevelTitleLabel(), nextLevelTitleLabel()})
        if (label) label->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Footnote, platform::FontWeight::Semibold));
}

// ---- Filling --------------------------------------------------------------------------------------

void ProgramsProgressCell::clearContent() {
    // A reused card given nothing shows nothing of the program before.
    program_.reset();
    for (auto label : {programNameLabel(), currentLevelTitleLabel(), nextLevelTitleLabel(), levelCompletionLabel()})
        if (label) label->setText(std::nullopt);
    if (auto completion = levelCompletionLabel()) completion->setHidden(true);
    if (auto bar = levelProgressBar()) bar->setProgress(0, false);
    // The spoken sentence is stored apart from the labels, so emptying them would not silence it.
    completionTowardsAccessibilityString_.clear();
    // Also forgets which picture was shown, so the description names none.
    showPicture(nullptr, std::nullopt);
}

void ProgramsProgressCell::configure(const std::optional<ProgramWithDetails>& details) {
    // Without details the controller is built with no program, which leads to the clearing branch
    // below. Missing future sublevels count as an empty list.
    ProgramDashboardDataController controller =
        details ? ProgramDashboardDataController(details->program, details->currentLevelJourney, details->currentSublevel,
                                                 details->futureSublevels.value_or(ProgramDashboardDataController::Sublevels{}),
                                                 details->tasks)
                : ProgramDashboardDataController(nullptr, nullptr, nullptr, {}, std::nullopt);
    // Has to run before the activity list is read, both for the choice of what to show and for the
    // rows at the end.
    controller.buildProgramLevelActivities();
    auto separator = separatorView();
    if (!controller.program) {
        clearContent();
    } else {
        program_ = controller.program;
        if (auto name = programNameLabel()) name->setText(program_->title());
        const ProgramProgress progress = controller.programProgress();
        auto current = currentLevelTitleLabel();
        auto next = nextLevelTitleLabel();
        auto bar = levelProgressBar();
        if (current) current->setText(progress.currentLevel);
        if (next) next->setText(progress.nextLevel);
        if (bar) bar->setProgress(progress.progressPercent, false);
        // Read back from the bar, so speech follows what is drawn. The cast cuts the fraction off:
        // 0.455 is spoken as 45. Without a bar the sentence says 0.
        const long long percent = bar ? static_cast<long long>(bar->progress() * 100) : 0;
        completionTowardsAccessibilityString_ = platform::TextTemplate::fillValues(
            progressText(CompletionTowardsKey), {TextValue(current ? current->text().value_or("") : std::string()), TextValue(percent),
                                                 TextValue(next ? next->text().value_or("") : std::string())});
        // Complete means exactly 1.0; a level at 0.99 still counts as running, with the next
        // level's name in grey.
        const bool complete = progress.progressPercent == 1.0f;
        if (next) next->setTextColor(complete ? platform::SystemColor::label() : platform::Color::lightGray());
        const std::int64_t openOther = controller.remainingOtherTaskCount();
        // A running level shows its counters if it has any activities. A complete one shows them
        // while other tasks are open: with 2 open the rows show and the message stays hidden, with
        // 0 open it is the other way round. The two are therefore not shown together.
        const bool rowsShown = complete ? openOther >= 1 : !controller.programLevelActivities.empty();
        if (auto rows = parentActivityStackView()) rows->setHidden(!rowsShown);
        if (auto completion = levelCompletionLabel()) {
            completion->setHidden(!(complete && openOther == 0));
            completion->setText(progress.progressMessage);
        }
        if (separator) separator->setHidden(!rowsShown && progress.progressMessage && progress.progressMessage->empty());
        if (bar) {
            // Gold needs both the last level and completion; a finished earlier level, or a last
            // level still running, stays blue. The description later compares the bar's tint with
            // the gold set to name the colour.
            const auto& colours = progress.isLastLevel && complete ? GradientProgressView::goldGradientColors()
                                                                   : GradientProgressView::blueGradientColors();
            bar->setGradientTintColor(colours);
            bar->setFirstColor(colours.start);
            bar->setSecondColor(colours.stop);
        }
        // Comes after program_ is set, because the method returns at once without a program.
        updateLevelImage();
    }
    // The lower stack follows the separator, so hiding the line also takes away the counters and
    // message under it and leaves no empty gap.
    if (auto below = belowSeparatorStackView()) below->setHidden(separator && separator->isHidden());
    // Kept so that a trait change can rebuild the rows without the details being passed in again.
    programLevelActivities_ = controller.programLevelActivities;
    // Runs for an empty list too, because that is what removes the rows a reused card still has
    // from its previous program.
    layoutActivities(controller.programLevelActivities);
}

// ---- Bar and picture ------------------------------------------------------------------------------

void ProgramsProgressCell::styleProgressBar() {
    auto bar = levelProgressBar();
    if (!bar) return;
    bar->setTranslatesAutoresizingMaskIntoConstraints(false);
    bar->setClipsToBounds(true);
    // The height grows with the text size, and half of it as corner radius gives round ends: a
    // height of 12 gets a radius of 6. The height is a computed constant, so a trait change has to
    // come back here.
    const double height = platform::FontMetrics(platform::TextStyle::Caption1).scaledValue(BarBaseHeight, ViewHelpers::contentSizeCategory(*this));
    if (auto constraint = progressBarHeightConstraint()) constraint->setConstant(height);
    bar->layer()->setCornerRadius(height / 2);
    // The second sublayer gets the same rounding as the bar. The count is tested first because
    // index 1 does not exist on a bar with fewer than two.
    if (bar->layer()->sublayers().size() > 1) bar->layer()->sublayers()[1]->setCornerRadius(height / 2);
    if (bar->subviews().size() > 1) bar->subviews()[1]->setClipsToBounds(true);
    bar->layer()->setMasksToBounds(true);
}

std::optional<ProgramLevelPicture> ProgramsProgressCell::wantedPicture() const {
    if (!program_) return std::nullopt;
    // Worked out afresh from the program and the card's present state. The picture loader receives
    // this as a callback, so it can tell what the card wants at the moment an image arrives.
    return ProgramLevelPicture::wanted(program_.get(), *this);
}

void ProgramsProgressCell::updateLevelImage() {
    if (!program_) return;
    // At accessibility text sizes the picture stands above the name, aligned to the leading edge,
    // with its own width; at other sizes both share one centred row. Both cases set every
    // property, so going back to a smaller size undoes the change.
    const bool accessible = platform::isAccessibilityCategory(ViewHelpers::contentSizeCategory(*this));
    if (auto header = imageAndTitleStackView()) {
        header->setAxis(accessible ? platform::LayoutAxis::Vertical : platform::LayoutAxis::Horizontal);
        header->setAlignment(accessible ? platform::StackView::Alignment::Leading : platform::StackView::Alignment::Center);
    }
    if (auto width = imageWidthConstraint()) width->setConstant(accessible ? AccessiblePictureWidth : PictureWidth);
    if (auto spacer = imageSpacer()) spacer->setHidden(!accessible);

    const auto wanted = wantedPicture();
    if (!wanted) return;
    // Nothing of another level may stay while this one's picture is on its way.
    showPicture(nullptr, std::nullopt);
    // The callbacks hold the card weakly, so a slow download does not keep a discarded card alive.
    // Taking the pointer from shared_from_this requires the card to be owned by a shared pointer
    // already.
    std::weak_ptr<ProgramsProgressCell> weakCell = std::static_pointer_cast<ProgramsProgressCell>(shared_from_this());
    loadProgramLevelPicture(
        program_.get(), *wanted,
        [weakCell, wanted = *wanted](const std::shared_ptr<platform::Image>& image) {
            // The picture's identity is captured by value, so the card records what was asked for
            // even if its own program has changed since.
            if (auto cell = weakCell.lock()) cell->showPicture(image, wanted);
        },
        [weakCell]() -> std::optional<ProgramLevelPicture> {
            // The card may show another program or appearance by now: its own picture belongs there.
            auto cell = weakCell.lock();
            return cell ? cell->wantedPicture() : std::nullopt;
        });
}

void ProgramsProgressCell::showPicture(const std::shared_ptr<platform::Image>& image, const std::optional<ProgramLevelPicture>& picture) {
    if (auto view = levelImage()) view->setImage(image);
    // The identity is recorded together with an image and dropped without one, so shownPicture_
    // does not name a picture that failed to arrive.
    shownPicture_ = image ? picture : std::nullopt;
}

// ---- Counter rows ---------------------------------------------------------------------------------

void ProgramsProgressCell::layoutActivities(const std::vector<ProgramLevelActivity>& activities) {
    auto parent = parentActivityStackView();
    if (!parent) return;
    // A copy of the list, because removing a row changes the parent's own list during the loop.
    const auto rows = parent->arrangedSubviews();
    for (const auto& row : rows) row->removeFromSuperview();
    // makeActivityView appends to this list, so it has to be empty before the new rows are made;
    // otherwise the old counters would be spoken along with the new ones.
    activitiesAccessibilityStringArray_.clear();
    // Deactivated before the list is cleared, as the list is how the card finds the constraints of
    // the rows just removed.
    platform::LayoutConstraint::deactivate(spacerViewConstraints_);
    spacerViewConstraints_.clear();
    if (activities.empty()) return;
    // Optional activities with nothing left open are dropped: required 0 with 4 of 4 done goes,
    // required 0 with 1 of 4 done stays. A required activity stays even when finished. The
    // pointers refer into the caller's list and are used within this call.
    std::vector<const ProgramLevelActivity*> kept;
    for (const auto& activity : activities)
        if (activity.requiredForCompletion != 0 || activity.totalCount != activity.completedCount) kept.push_back(&activity);
    if (kept.empty()) return;

    const bool compact = progressCardIsCompact(*this);
    // One column at compact width with accessibility text, three at compact width otherwise, five
    // at regular width.
    const std::size_t columns = compact && platform::isAccessibilityCategory(progressCardCategory(*this)) ? 1 : compact ? 3 : 5;
    // Seven activities in three columns start rows at 0, 3 and 6, which makes three rows, the last
    // with one activity.
    for (std::size_t start = 0; start < kept.size(); start += columns) {
        auto row = std::make_shared<platform::StackView>();
        row->setAxis(platform::LayoutAxis::Horizontal);
        row->setAlignment(platform::StackView::Alignment::Fill);
        row->setDistribution(platform::StackView::Distribution::FillEqually);
        row->setSpacing(compact ? 20 : 30);
        for (std::size_t place = 0; place < columns; ++place) {
            if (start + place < kept.size()) row->addArrangedSubview(makeActivityView(*kept[start + place]));
            else row->addArrangedSubview(std::make_shared<platform::View>());
        }
        parent->addArrangedSubview(row);
    }
}

// Makes one counter and also appends its spoken text, so the order of the calls is the order in
// which the counters are read out. It should be called once per counter shown.
std::shared_ptr<platform::StackView> ProgramsProgressCell::makeActivityView(const ProgramLevelActivity& activity) {
    auto title = std::make_shared<platform::Label>();
    title->setText(activity.title);
    title->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Footnote, platform::FontWeight::Semibold));
    title->setAdjustsFontForContentSizeCategory(true);
    title->setTextColor(platform::SystemColor::secondaryLabel());
    title->setNumberOfLines(0);

    auto value = std::make_shared<platform::Label>();
    value->setFont(platform::FontMetrics(platform::TextStyle::Headline).scaledFont(FontHelpers::roundedFontOfSize(17)));
    value->setAdjustsFontForContentSizeCategory(true);
    value->setTextColor(platform::SystemColor::label());
    value->setNumberOfLines(0);
    // Required 0 marks an optional activity, which shows how many tasks are open: 2 of 6 done
    // shows 4. With 5 required and 2 done, the template gets 2 and 5 instead, and the total is not
    // used.
    const bool optional = activity.requiredForCompletion == 0;
    const long long open = activity.totalCount - activity.completedCount;
    const std::string completed = std::to_string(activity.completedCount);
    const std::string required = std::to_string(activity.requiredForCompletion);
    value->setText(optional ? std::to_string(open)
                            : platform::TextTemplate::fillValues(progressText(CompletedCountKey), {TextValue(completed), TextValue(required)}));

    auto spacer = std::make_shared<platform::View>();
    auto stack = std::make_shared<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{title, spacer, value});
    stack->setSpacing(4);

    const std::string spoken =
        optional ? platform::TextTemplate::fillValues(progressText(OpenTasksSpokenKey), {TextValue(std::to_string(open))})
                 : platform::TextTemplate::fillValues(progressText(CompletedCountSpokenKey), {TextValue(completed), TextValue(required)});
    activitiesAccessibilityStringArray_.push_back(activity.title.value_or("") + " " + spoken);

    auto parent = parentActivityStackView();
    // The same test that gives layoutActivities its single column. The title and value then stand
    // at opposite ends of a full-width line, with the spacer between them.
    if (progressCardIsCompact(*this) && platform::isAccessibilityCategory(progressCardCategory(*this))) {
        stack->setAxis(platform::LayoutAxis::Horizontal);
        stack->setAlignment(platform::StackView::Alignment::Fill);
        stack->setDistribution(platform::StackView::Distribution::EqualSpacing);
        // This changes the parent shared by all rows. It must fill for a row to reach the card's
        // full width, and the other branch sets it back to leading when the text size or width
        // changes.
        if (parent) parent->setAlignment(platform::StackView::Alignment::Fill);
        spacer->setTranslatesAutoresizingMaskIntoConstraints(false);
        std::vector<std::shared_ptr<platform::LayoutConstraint>> pins = {
            spacer->leadingAnchor().constraintEqualTo(title->trailingAnchor()),
            spacer->trailingAnchor().constraintEqualTo(value->leadingAnchor()),
            spacer->widthAnchor().constraintGreaterThanOrEqualToConstant(0),
        };
        platform::LayoutConstraint::activate(pins);
        // Remembered so that the next layoutActivities can deactivate them when it throws these
        // rows away.
        spacerViewConstraints_.insert(spacerViewConstraints_.end(), pins.begin(), pins.end());
    } else {
        stack->setAxis(platform::LayoutAxis::Vertical);
        stack->setAlignment(platform::StackView::Alignment::Leading);
        stack->setDistribution(platform::StackView::Distribution::Fill);
        // Title over value: the spacer has no part to play there.
        spacer->setHidden(true);
        if (parent) parent->setAlignment(platform::StackView::Alignment::Leading);
        platform::LayoutConstraint::deactivate(spacerViewConstraints_);
    }
    return stack;
}

// ---- Traits, speech, measuring --------------------------------------------------------------------

void ProgramsProgressCell::traitCollectionDidChange(const platform::TraitCollection& previous) {
    GridCell::traitCollectionDidChange(previous);
    // The bar's height, the picture's variant and the number of columns depend on the traits, so
    // all three are redone. Before the first configure there is no program or activity list, and
    // the bar alone is styled.
    styleProgressBar();
    if (program_) updateLevelImage();
    if (programLevelActivities_) layoutActivities(*programLevelActivities_);
}

std::optional<std::string> ProgramsProgressCell::accessibilityLabel() const {
    auto name = programNameLabel();
    auto completion = levelCompletionLabel();
    // The name comes first, then the progress sentence, then the completion message if it is
    // visible.
    std::string spoken = progressJoined({name ? name->text() : std::nullopt, completionTowardsAccessibilityString_,
                                         completion && !completion->isHidden() ? completion->text() : std::nullopt});
    spoken += ", ";
    // The counter strings are collected even when configure hides the rows, so visibility has to
    // be tested here to keep unseen counters from being spoken.
    if (auto rows = parentActivityStackView(); rows && !rows->isHidden()) {
        std::string counters;
        for (const auto& text : activitiesAccessibilityStringArray_) counters += (counters.empty() ? "" : ", ") + text;
        spoken += counters;
    }
    return spoken;
}

platform::Size ProgramsProgressCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) {
    return cellFittingSizeByContent(*this, target, horizontalPriority, verticalPriority);
}

void ProgramsProgressCell::describeInto(platform::DescribeNode& node) const {
    GridCell::describeInto(node);
    // A missing label and a label without text both come out as an empty quoted string.
    auto quoted = [](const std::shared_ptr<platform::Label>& label) { return platform::DescribeNode::quoted(label ? label->text().value_or("") : ""); };
    node.addWord("program=" + quoted(programNameLabel()));
    node.addWord("level=" + quoted(currentLevelTitleLabel()));
    node.addWord("next=" + quoted(nextLevelTitleLabel()));
    if (auto bar = levelProgressBar())
        node.addWord("progress=" + std::to_string(static_cast<int>(bar->progress() * 100)) + "% " +
                     (bar->gradientTintColor() == GradientProgressView::goldGradientColors() ? "gold" : "blue"));
    if (auto completion = levelCompletionLabel(); completion && !completion->isHidden()) node.addWord("message=" + quoted(completion));
    if (auto rows = parentActivityStackView(); rows && !rows->isHidden()) {
        std::string counts;
        for (const auto& text : activitiesAccessibilityStringArray_) counts += (counts.empty() ? "" : "; ") + text;
        // The row count is that of the stacked rows, not of the counters: seven counters in three
        // columns give rows=3.
        node.addWord("counters=" + platform::DescribeNode::quoted(counts) + " rows=" + std::to_string(rows->arrangedSubviews().size()));
    }
    // Tells the level and the dark variant of the picture in place; while a download is pending,
    // no picture word is added.
    if (shownPicture_)
        node.addWord("picture=level " + std::to_string(shownPicture_->id) + (shownPicture_->kind == NUVImageTypeProgramLevelDark ? " dark" : ""));
}

}  // namespace zova
