// The activity header rows of every group kind and the compliance circles of every status, each
// in a real grid with fixture values.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/grid/GridViewDataSource.hpp"
#include "Platform/ui/lists/layouts/CompositionalLayout.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/programs/data/ProgramComplianceKinds.hpp"
#include "Zova/programs/data/ProgramDashboardValues.hpp"
#include "Zova/programs/ui/ProgramsRegistration.hpp"
#include "Zova/programs/ui/dashboard/ComplianceActivityCircle.hpp"
#include "Zova/programs/ui/dashboard/ProgramActivityHeaderCell.hpp"
#include "Zova/programs/ui/journeys/ComplianceActivityCircleItemCell.hpp"

namespace zova {

namespace {

// The title must not be null, since it is turned into a std::string. The type is taken by value
// and moved into the result.
ProgramLevelActivity headerGalleryActivity(const char* title, NUVActivityType type, std::int64_t required, std::int64_t total,
                                           std::int64_t completed) {
    ProgramLevelActivity activity;
    activity.title = std::string(title);
    activity.requiredForCompletion = required;
    activity.totalCount = total;
    activity.completedCount = completed;
    activity.taskType = std::move(type);
    return activity;
}

// One activity for each of six kinds, with numbers chosen to differ: the first requires 3 of 5
// with 1 done, the workshops require both of 2 with 1 done, others require 0, and the last has
// zero for every count.
std::vector<ProgramLevelActivity> headerGalleryActivities() {
    return {
        headerGalleryActivity("Complete your checklists", NUVActivityType::listTasks(), 3, 5, 1),
        headerGalleryActivity("Monthly activities", NUVActivityType::calendarTasks(), 0, 12, 2),
        headerGalleryActivity("Other tasks", NUVActivityType::otherTasks(), 0, 5, 4),
        headerGalleryActivity("Attend workshops", NUVActivityType::workshops(), 2, 2, 1),
        headerGalleryActivity("Learning resources", NUVActivityType::resources(), 0, 3, 0),
        headerGalleryActivity("More to explore", NUVActivityType::unknown(), 0, 0, 0),
    };
}

// Gives each activity a section of its own with a single item, so the section index alone picks
// the activity and the inset grouped list shows the rows as separate cards.
class HeaderGalleryHost : public platform::ViewController, public platform::GridViewDataSource {
public:
    void viewDidLoad() override {
        ViewController::viewDidLoad();
        setTitle(std::string("Activities"));
        view()->setBackgroundColor(platform::SystemColor::systemGroupedBackground());
        // Filled before the data source is set, because the number of sections is the size of this
        // vector.
        activities_ = headerGalleryActivities();
        platform::ListConfiguration list(platform::ListConfiguration::Appearance::InsetGrouped);
        auto grid = std::make_shared<platform::GridView>(view()->bounds(), platform::CompositionalLayout::list(list));
        grid->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth | platform::AutoresizingMask::FlexibleHeight);
        grid->registerCell<ProgramActivityHeaderCell>(ProgramActivityHeaderCell::ReuseIdentifier);
        // Works only while a shared_ptr owns this host; headerGalleryScreen creates it that way.
        grid->setDataSource(std::dynamic_pointer_cast<platform::GridViewDataSource>(shared_from_this()));
        view()->addSubview(grid);
        grid_ = grid;
    }

    std::size_t numberOfSections(platform::GridView&) override { return activities_.size(); }
    // With one item a section, path.item() is always 0 and cellForItem has no need to read it.
    std::size_t numberOfItems(platform::GridView&, std::size_t) override { return 1; }
    std::shared_ptr<platform::GridCell> cellForItem(platform::GridView& grid, const platform::IndexPath& path) override {
        auto cell = grid.dequeueReusableCell(ProgramActivityHeaderCell::ReuseIdentifier, path);
        // Runs at each dequeue, so a reused header takes on the values of its new section.
        if (auto header = std::dynamic_pointer_cast<ProgramActivityHeaderCell>(cell)) header->configure(activities_[path.section]);
        return cell;
    }

private:
    std::vector<ProgramLevelActivity> activities_;
    std::shared_ptr<platform::GridView> grid_;
};

using CircleStatus = ProgramComplianceKinds::ActivityStatus;
using CircleType = ProgramComplianceKinds::ActivityType;

// The title doubles as identifier and accessibility label. The spoken value is derived from the
// same status as the picture, so the two cannot disagree.
ComplianceActivity circleGalleryActivity(std::string title, CircleStatus status) {
    ComplianceActivity activity;
    activity.title = title;
    activity.activityID = title;
    activity.accessibilityLabel = title;
    activity.activityStaus = status;
    activity.accessibilityValue = ProgramComplianceKinds::spokenStatusText(status);
    return activity;
}

// A monthly year (past months done or missed, this one open, the rest ahead) and a quarterly one
// showing the remaining statuses.
std::vector<std::vector<ComplianceActivity>> circleGalleryPeriods() {
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Matched to the months by position, so both arrays must keep the 12 entries the loop below
    // reads.
    const CircleStatus monthly[] = {CircleStatus::pastComplete, CircleStatus::pastComplete, CircleStatus::missed,
                                    CircleStatus::pastCompleteWithOutJourney, CircleStatus::pastComplete, CircleStatus::complete,
                                    CircleStatus::active, CircleStatus::inactive, CircleStatus::inactive,
                                    CircleStatus::inactive, CircleStatus::inactive, CircleStatus::inactive};
    std::vector<ComplianceActivity> year;
    for (int i = 0; i < 12; ++i) year.push_back(circleGalleryActivity(months[i], monthly[i]));
    // Holds completeWithOutJourney, the one status missing from the monthly list. The loop below
    // reads exactly 8 entries.
    const CircleStatus quarterly[] = {CircleStatus::pastComplete, CircleStatus::completeWithOutJourney, CircleStatus::missed,
                                      CircleStatus::active, CircleStatus::inactive, CircleStatus::inactive,
                                      CircleStatus::inactive, CircleStatus::inactive};
    std::vector<ComplianceActivity> quarters;
    // Eight quarters make two years: i from 0 to 3 gives Q1 to Q4, and i = 4 starts again at Q1.
    // Titles and identifiers therefore repeat, which the grid does not notice because it finds its
    // cells by index path.
    for (int i = 0; i < 8; ++i) quarters.push_back(circleGalleryActivity("Q" + std::to_string(i % 4 + 1), quarterly[i]));
    // The order matters: the layout in CircleGalleryHost treats section 0 as monthly and any later
    // one as quarterly.
    return {year, quarters};
}

// Shows each list of periods as a section of circles. Unlike the header rows, the layout is built
// by hand, because the number of circles in a row depends on the kind of period and the text size.
class CircleGalleryHost : public platform::ViewController, public platform::GridViewDataSource {
public:
    void viewDidLoad() override {
        ViewController::viewDidLoad();
        setTitle(std::string("Compliance"));
        view()->setBackgroundColor(platform::SystemColor::systemGroupedBackground());
        // Set before the grid is made, as the section and item counts are read from it.
        periods_ = circleGalleryPeriods();
        using D = platform::LayoutDimension;
        auto layout = std::make_shared<platform::CompositionalLayout>(
            [](std::size_t section, const platform::LayoutEnvironment& environment) -> std::optional<platform::LayoutSection> {
                const auto type = section == 0 ? CircleType::monthly : CircleType::quarterly;
                // Taking the category from the layout's environment sizes the rows for the traits
                // this layout pass is working with, not for whatever traits are current elsewhere.
                const int perRow = ComplianceActivityCircle::itemsPerRow(type, environment.traits.preferredContentSizeCategory);
                // Each circle gets an equal share of the width. Monthly that is 1/6, so 12 circles
                // take 2 rows, or 1/3 and 4 rows at an accessibility size; quarterly it is 1/4, so
                // 8 circles take 2 rows, or 1/2 and 4 rows.
                auto item = platform::LayoutItem::withSize({D::fractionalWidth(1.0 / perRow), D::estimated(60)});
                // The group spans the full width and repeats the item perRow times, the same
                // number that set the item's fraction, so a full row adds up to exactly 1. The
                // height of 60 is an estimate that the cells' own sizes can replace.
                platform::LayoutSection row(
                    platform::LayoutGroup::horizontal({D::fractionalWidth(1), D::estimated(60)}, item, std::size_t(perRow)));
                // Groups are the rows here, so this is the gap between one row of circles and the
                // next.
                row.interGroupSpacing = 8;
                row.contentInsets = {16, 20, 16, 20};
                return row;
            });
        auto grid = std::make_shared<platform::GridView>(view()->bounds(), layout);
        grid->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth | platform::AutoresizingMask::FlexibleHeight);
        // The cell comes from a layout resource, which registerDashboardHeaderLayouts registers.
        grid->registerCellResource(ComplianceActivityCircleItemCell::ReuseIdentifier, ComplianceActivityCircleItemCell::LayoutName);
        grid->setDataSource(std::dynamic_pointer_cast<platform::GridViewDataSource>(shared_from_this()));
        view()->addSubview(grid);
        grid_ = grid;
    }

    std::size_t numberOfSections(platform::GridView&) override { return periods_.size(); }
    // The sections differ in length, 12 and 8, so the count has to come from the section's own
    // list.
    std::size_t numberOfItems(platform::GridView&, std::size_t section) override { return periods_[section].size(); }
    std::shared_ptr<platform::GridCell> cellForItem(platform::GridView& grid, const platform::IndexPath& path) override {
        auto cell = grid.dequeueReusableCell(ComplianceActivityCircleItemCell::ReuseIdentifier, path);
        // The section picks the period list and the item the circle within it. A cell of another
        // class would be returned as it is.
        if (auto circle = std::dynamic_pointer_cast<ComplianceActivityCircleItemCell>(cell))
            circle->configure(periods_[path.section][path.item()]);
        return cell;
    }

private:
    std::vector<std::vector<ComplianceActivity>> periods_;
    std::shared_ptr<platform::GridView> grid_;
};

// The variants change the application's profile before the screen is made.
void headerGalleryProfile(std::optional<platform::ContentSizeCategory> category, std::optional<platform::UserInterfaceStyle> style) {
    auto app = platform::Application::shared();
    // Without a running application there is no profile to change, and the screen is still made.
    if (!app) return;
    // Works on a copy that is handed back whole through applyProfile, so settings not named by an
    // option are carried over unchanged.
    auto profile = app->profile();
    if (category) profile.contentSizeCategory = *category;
    if (style) profile.appearance = *style;
    app->applyProfile(profile);
}

// Host must be default constructible and a view controller. Making it with make_shared is what
// lets its viewDidLoad call shared_from_this.
template <class Host>
platform::ScreenCatalogue::Factory headerGalleryScreen(std::optional<platform::ContentSizeCategory> category = std::nullopt,
                                                       std::optional<platform::UserInterfaceStyle> style = std::nullopt) {
    return [category, style](platform::Window& window) {
        // Runs when the screen is opened, not when it is registered, so filling the catalogue
        // leaves the application's profile alone. The options are held by value for that later
        // call.
        headerGalleryProfile(category, style);
        window.setRootViewController(platform::NavigationController::withRoot(std::make_shared<Host>()));
    };
}

}  // namespace

// The header cell is registered by class, so the circle cell is the one that needs its layout made
// known.
void registerDashboardHeaderLayouts() { ComplianceActivityCircleItemCell::registerLayout(); }

// Registers two hosts, three names each: as the profile stands, dark, and at an accessibility text
// size. The dark entries pass an empty category first because the style is the second parameter.
void registerDashboardHeaderGallery(platform::ScreenCatalogue& catalogue) {
    using Category = platform::ContentSizeCategory;
    using Style = platform::UserInterfaceStyle;
    catalogue.registerScreen("programs.dashboard.header", headerGalleryScreen<HeaderGalleryHost>());
    catalogue.registerScreen("programs.dashboard.header.dark", headerGalleryScreen<HeaderGalleryHost>(std::nullopt, Style::Dark));
    catalogue.registerScreen("programs.dashboard.header.accessibility",
                             headerGalleryScreen<HeaderGalleryHost>(Category::AccessibilityExtraExtraExtraLarge));
    catalogue.registerScreen("programs.dashboard.circles", headerGalleryScreen<CircleGalleryHost>());
    catalogue.registerScreen("programs.dashboard.circles.dark", headerGalleryScreen<CircleGalleryHost>(std::nullopt, Style::Dark));
    // A smaller accessibility size than the header variant uses. The row counts are the same at
    // either, since itemsPerRow asks only whether the category is an accessibility one.
    catalogue.registerScreen("programs.dashboard.circles.accessibility",
                             headerGalleryScreen<CircleGalleryHost>(Category::AccessibilityExtraLarge));
}

}  // namespace zova
