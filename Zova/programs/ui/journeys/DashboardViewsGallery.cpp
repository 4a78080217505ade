// The dashboards' small views: the action rows ("programs.actionRow"), one compliance circle of
// each status ("programs.complianceCircle"), and the section header and footers, workshop note,
// warning line and more-resources heading as the dashboards fill them ("programs.dashboardViews").
// Each view is measured at the page's width and placed under the last, in a page that scrolls.

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/layout/ScrollView.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/kit/MultiLineButton.hpp"
#include "Zova/programs/data/ProgramComplianceKinds.hpp"
#include "Zova/programs/ui/ProgramsRegistration.hpp"
#include "Zova/programs/ui/dashboard/ComplianceActivityCircle.hpp"
#include "Zova/programs/ui/journeys/ComplianceActivityCircleItemCell.hpp"
#include "Zova/programs/ui/journeys/ProgramDashboardActionCell.hpp"
#include "Zova/programs/ui/journeys/ProgramDashboardSupplementaryFooterView.hpp"
#include "Zova/programs/ui/journeys/ProgramDashboardSupplementaryHeaderView.hpp"
#include "Zova/programs/ui/journeys/ProgramMoreResourcesHeaderCell.hpp"
#include "Zova/programs/ui/journeys/ProgramWarningMessageCell.hpp"
#include "Zova/programs/ui/journeys/ProgramWorkshopFooterView.hpp"

namespace zova {

namespace {

using ViewsGalleryStatus = ProgramComplianceKinds::ActivityStatus;

// One line of the page: its views side by side in equal widths (one view: the whole width).
struct ViewsGalleryLine {
    // Placed from left to right. A line without views takes no room at all: its gap is skipped
    // with it.
    std::vector<std::shared_ptr<platform::View>> views;
    // Space above the line: a new group on the page.
    double gap = 0;
    // On the card colour, as the dashboard's rows are; else on the page.
    bool onCard = true;
    // Places in the line (none: one per view); a short last row keeps the others' widths.
    std::size_t columns = 0;
};

// Shows a list of lines as one scrolling column. viewDidLoad makes the lines and adds their views,
// and viewDidLayoutSubviews works out the frames again on each pass, so a new width or inset moves
// everything. The lines come from a function, so no view is made before the page itself is loaded.
class ViewsGalleryPage : public platform::ViewController {
public:
    ViewsGalleryPage(std::string title, std::function<std::vector<ViewsGalleryLine>()> makeLines)
        : title_(std::move(title)), makeLines_(std::move(makeLines)) {}

    void viewDidLoad() override {
        platform::ViewController::viewDidLoad();
        setTitle(title_);
        auto root = view();
        root->setBackgroundColor(platform::SystemColor::systemGroupedBackground());
        // The scroll view starts at the root's bounds and follows them through its flexible width
        // and height, so no constraints are needed.
        scroll_ = std::make_shared<platform::ScrollView>(root->bounds());
        scroll_->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth | platform::AutoresizingMask::FlexibleHeight);
        root->addSubview(scroll_);
        lines_ = makeLines_();
        for (const auto& line : lines_) {
            // A card is made for each line, even one that is empty or not on the card colour,
            // because the layout pass finds cards_[index] by the line's index. It is added before
            // the line's views so that it lies behind them.
            auto card = std::make_shared<platform::View>();
            if (line.onCard) card->setBackgroundColor(platform::SystemColor::secondarySystemGroupedBackground());
            scroll_->addSubview(card);
            cards_.push_back(card);
            for (const auto& placed : line.views) scroll_->addSubview(placed);
        }
    }

    void viewDidLayoutSubviews() override {
        platform::ViewController::viewDidLayoutSubviews();
        const auto insets = view()->safeAreaInsets();
        const double side = 16;
        // The insets and a 16 point margin come off both sides: a 390 point page without side
        // insets leaves 358.
        const double width = view()->bounds().width() - insets.left - insets.right - 2 * side;
        double y = insets.top + 16;
        for (std::size_t index = 0; index < lines_.size(); ++index) {
            const auto& line = lines_[index];
            if (line.views.empty()) continue;
            y += line.gap;
            // With columns set, a short row keeps the widths of a full one: a single view in a row
            // of three columns gets 358 / 3, about 119 points, and not all 358. Empty lines have
            // been skipped above, so the divisor is not zero.
            const double each = width / double(line.columns ? line.columns : line.views.size());
            double height = 0;
            // Priority 1000 holds the width while 50 lets the height follow the content. The
            // tallest view sets the height for the whole line, so views of 40, 52 and 40 points
            // all become 52 high.
            for (const auto& placed : line.views)
                height = std::max(height, placed->systemLayoutSizeFitting({each, 0}, 1000, 50).height);
            double x = insets.left + side;
            for (const auto& placed : line.views) {
                placed->setFrame({x, y, each, height});
                // Lays out the view's own contents at the new frame at once, not in a later pass.
                placed->layoutIfNeeded();
                x += each;
            }
            // The card spans the full width even when the row has fewer views than columns.
            cards_[index]->setFrame({insets.left + side, y, width, height});
            y += height;
        }
        // After the last line y is at its lower edge, so 16 points of space remain below it. The
        // content is as wide as the page, so it scrolls up and down only.
        scroll_->setContentSize({view()->bounds().width(), y + 16});
    }

private:
    std::string title_;
    std::function<std::vector<ViewsGalleryLine>()> makeLines_;
    std::vector<ViewsGalleryLine> lines_;
    // Behind each line, in the page's order.
    std::vector<std::shared_ptr<platform::View>> cards_;
    std::shared_ptr<platform::ScrollView> scroll_;
};

// The handler is empty: the row looks like a real one, but a tap on it leads nowhere.
std::shared_ptr<ProgramDashboardActionCell> viewsGalleryAction(const char* title) {
    auto cell = std::make_shared<ProgramDashboardActionCell>(platform::Rect{});
    cell->configure(std::string(title), [] {});
    return cell;
}

// Each inner pair of braces is a line with a single view, so each row takes the whole width, on
// the card colour and without a gap. The third title is far longer than the others, so the page
// also shows how the cell handles a long text.
std::vector<ViewsGalleryLine> viewsGalleryActions() {
    return {{{viewsGalleryAction("View history")}},
            {{viewsGalleryAction("View journey")}},
            {{viewsGalleryAction("See every task you finished this year and each badge you earned along the way")}}};
}

// The title doubles as the activity's identifier, so titles should differ within a list. The
// spoken name is given separately because the caption is an abbreviation, and the spoken value is
// derived from the status so that the two cannot disagree.
ComplianceActivity viewsGalleryPeriod(const char* title, const char* spoken, ViewsGalleryStatus status) {
    ComplianceActivity activity;
    activity.title = title;
    activity.activityID = title;
    activity.accessibilityLabel = spoken;
    activity.activityStaus = status;
    activity.accessibilityValue = ProgramComplianceKinds::spokenStatusText(status);
    return activity;
}

// Without a registered layout there is no cell; a plain view then holds the place, so the other
// circles keep their columns.
std::shared_ptr<platform::View> viewsGalleryCircle(const ComplianceActivity& activity) {
    auto cell = ComplianceActivityCircleItemCell::loadFromLayout();
    if (!cell) return std::make_shared<platform::View>();
    cell->configure(activity);
    return cell;
}

// Circles in rows as wide as the dashboard makes them at the key window's text size.
std::vector<ViewsGalleryLine> viewsGalleryCircleRows(const std::vector<ComplianceActivity>& periods,
                                                     ProgramComplianceKinds::ActivityType type, double gap = 0) {
    // At least one per row, since this is also the step of the loop below: a step of zero would
    // never end it, and a negative count would turn into a huge unsigned one.
    const std::size_t perRow = std::size_t(std::max(1, ComplianceActivityCircle::itemsPerRow(type)));
    std::vector<ViewsGalleryLine> rows;
    // Seven periods at three per row start rows at 0, 3 and 6, which hold three, three and one
    // circles.
    for (std::size_t i = 0; i < periods.size(); i += perRow) {
        ViewsGalleryLine row;
        // The gap goes above the first row only, which sets the group off from what precedes it
        // but keeps its own rows together.
        row.gap = i == 0 ? gap : 0;
        // Set on full rows as well as short ones, so that all rows share one circle width.
        row.columns = perRow;
        // The end is capped at the number of periods, which is what makes the last row short.
        for (std::size_t j = i; j < std::min(i + perRow, periods.size()); ++j) row.views.push_back(viewsGalleryCircle(periods[j]));
        rows.push_back(std::move(row));
    }
    return rows;
}

// Gives one month to each of the seven statuses that the circle cell can name in its description,
// so a status added later needs a period here to be shown.
std::vector<ViewsGalleryLine> viewsGalleryEveryStatus() {
    const std::vector<ComplianceActivity> periods = {
        viewsGalleryPeriod("Jan", "January", ViewsGalleryStatus::pastComplete),
        viewsGalleryPeriod("Feb", "February", ViewsGalleryStatus::pastCompleteWithOutJourney),
        viewsGalleryPeriod("Mar", "March", ViewsGalleryStatus::missed),
        viewsGalleryPeriod("Apr", "April", ViewsGalleryStatus::complete),
        viewsGalleryPeriod("May", "May", ViewsGalleryStatus::completeWithOutJourney),
        viewsGalleryPeriod("Jun", "June", ViewsGalleryStatus::active),
        viewsGalleryPeriod("Jul", "July", ViewsGalleryStatus::inactive),
    };
    return viewsGalleryCircleRows(periods, ProgramComplianceKinds::ActivityType::monthly);
}

// Falls back to a plain view when the layout is not registered, as the circles do, so callers can
// place the result without a test.
std::shared_ptr<platform::View> viewsGalleryHeader(const char* title) {
    auto header = ProgramDashboardSupplementaryHeaderView::loadFromLayout();
    if (!header) return std::make_shared<platform::View>();
    if (auto label = header->title()) label->setText(std::string(title));
    return header;
}

// The older dashboard's footer as it fills it: the level's warning, and the open check-in's button
// when there is one.
std::shared_ptr<platform::View> viewsGalleryFooter(const char* warning, std::optional<std::string> button) {
    auto footer = ProgramDashboardSupplementaryFooterView::loadFromLayout();
    if (!footer) return std::make_shared<platform::View>();
    if (auto disclaimer = footer->disclaimerLabel()) disclaimer->setText(std::string(warning));
    if (auto shown = footer->button()) {
        // The button's presence follows the optional: with no title it is hidden, and its title is
        // left as the layout made it.
        shown->setHidden(!button);
        if (button) shown->setTitle(*button);
    }
    // Comes last, so that it runs once the text and the button's visibility are final.
    footer->configureLayout();
    return footer;
}

std::vector<ViewsGalleryLine> viewsGalleryAllViews() {
    std::vector<ViewsGalleryLine> lines;
    // Takes the list by value and moves its lines out, so a whole group can be added from a
    // temporary. The order in which groups are added is their order on the page.
    auto append = [&lines](std::vector<ViewsGalleryLine> more) {
        for (auto& line : more) lines.push_back(std::move(line));
    };
    // The older dashboard: a monthly section with its open check-in, a quarterly one without.
    lines.push_back({{viewsGalleryHeader("Monthly check-ins")}, 0, false});
    // These months follow directly under their heading because the gap is left at 0.
    append(viewsGalleryCircleRows({viewsGalleryPeriod("Apr", "April", ViewsGalleryStatus::pastComplete),
                                   viewsGalleryPeriod("May", "May", ViewsGalleryStatus::missed),
                                   viewsGalleryPeriod("Jun", "June", ViewsGalleryStatus::active)},
                                  ProgramComplianceKinds::ActivityType::monthly));
    lines.push_back({{viewsGalleryFooter("You missed May's check-in. Finish June's before the end of the month to stay on track.",
                                         std::string("Open this month's check-in"))}});
    // The 12 point gap separates this section from the footer above; the heading itself lies on
    // the page colour, not on a card.
    lines.push_back({{viewsGalleryHeader("Quarterly check-ins")}, 12, false});
    append(viewsGalleryCircleRows({viewsGalleryPeriod("Q1", "First quarter", ViewsGalleryStatus::pastCompleteWithOutJourney),
                                   viewsGalleryPeriod("Q2", "Second quarter", ViewsGalleryStatus::completeWithOutJourney)},
                                  ProgramComplianceKinds::ActivityType::quarterly));
    lines.push_back({{viewsGalleryFooter("Your next quarterly check-in opens in October.", std::nullopt)}});

    // The current dashboard: the compliance warning, the further resources' heading, the workshops' note.
    auto warning = std::make_shared<ProgramWarningMessageCell>(platform::Rect{});
    // This cell, the heading and the workshop note are constructed directly, so they need no
    // layout registered beforehand, unlike the circles, headers and footers.
    warning->title()->setText(std::string("You are one check-in behind. Complete it to keep your certification."));
    // The gap of 24, twice the one between the check-in sections, starts a new group here and at
    // the next heading.
    lines.push_back({{warning}, 24});
    auto heading = std::make_shared<ProgramMoreResourcesHeaderCell>(platform::Rect{});
    heading->subTitle()->setText(std::string("You have finished this level. Keep going with these when you are ready."));
    lines.push_back({{heading}, 24, false});
    lines.push_back({{viewsGalleryAction("Browse the resource library")}});
    lines.push_back({{viewsGalleryAction("Find a workshop near you")}, 24});
    // No gap, so the note sits right under the workshop row it belongs to, on the page colour.
    lines.push_back({{std::make_shared<ProgramWorkshopFooterView>(platform::Rect{})}, 0, false});
    return lines;
}

// The returned factory keeps the title as a bare pointer, so it must outlive the catalogue's use
// of it, as a string literal does. makeLines is a plain function pointer, so it carries no state,
// and each opening of the screen makes new views.
platform::ScreenCatalogue::Factory viewsGalleryScreen(const char* title, std::vector<ViewsGalleryLine> (*makeLines)()) {
    return [title, makeLines](platform::Window& window) {
        // Has to come before the page loads its view, because that is when the cells, headers and
        // footers are loaded from these layouts.
        registerDashboardViewsLayouts();
        window.setRootViewController(platform::NavigationController::withRoot(std::make_shared<ViewsGalleryPage>(title, makeLines)));
    };
}

}  // namespace

// The dashboard galleries register these too; registering again changes nothing.
void registerDashboardViewsLayouts() {
    // Covers just the three views that this page loads by layout name; another view loaded that
    // way needs its registration added here.
    ComplianceActivityCircleItemCell::registerLayout();
    ProgramDashboardSupplementaryHeaderView::registerLayout();
    ProgramDashboardSupplementaryFooterView::registerLayout();
}

// Adding a screen takes a name, a title and a function without arguments that returns its lines.
void registerDashboardViewsGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("programs.actionRow", viewsGalleryScreen("Actions", viewsGalleryActions));
    catalogue.registerScreen("programs.complianceCircle", viewsGalleryScreen("Check-ins", viewsGalleryEveryStatus));
    catalogue.registerScreen("programs.dashboardViews", viewsGalleryScreen("Dashboard views", viewsGalleryAllViews));
}

}  // namespace zova
