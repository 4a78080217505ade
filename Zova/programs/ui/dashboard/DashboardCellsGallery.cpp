// The dashboard's overview card, progress rows and streak rows in their states, in a real grid
// with fixture values, and the streak ring on its own.

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/grid/GridViewDataSource.hpp"
#include "Platform/ui/lists/layouts/CompositionalLayout.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/programs/data/ProgramDashboardValues.hpp"
#include "Zova/programs/ui/ProgramsRegistration.hpp"
#include "Zova/programs/ui/dashboard/ProgramDashboardOverviewCellV2.hpp"
#include "Zova/programs/ui/dashboard/ProgramProgressJourneyCell.hpp"
#include "Zova/programs/ui/dashboard/ProgramStreakCell.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVImageType.hpp"

namespace zova {

namespace {

constexpr std::int64_t cellsGalleryLearner = 1072;
// Ties the pictures to the card: cellsGalleryPictures stores files under this level and
// cellsGalleryOverview names it as the current level. The two must agree for the card to find
// them.
constexpr std::int64_t cellsGalleryLevel = 9072;

// A level badge of our own: a five-pointed disc, light on a warm ground in light appearance,
// brighter on a deep one in dark.
std::shared_ptr<platform::Image> cellsGalleryBadge(std::uint32_t ground, std::uint32_t badge) {
    constexpr std::uint32_t side = 240;
    // Four bytes a pixel, red, green, blue, alpha: 240 * 240 * 4 = 230400 bytes.
    platform::Data pixels(side * side * 4, 0);
    for (std::uint32_t y = 0; y < side; ++y)
        for (std::uint32_t x = 0; x < side; ++x) {
            // Dividing by 2.0 makes the subtraction floating point. With unsigned integers, pixels
            // left of or above the centre would wrap round instead of going negative.
            const double dx = x - side / 2.0, dy = y - side / 2.0;
            // The radius swings between 66 and 94 as the cosine runs through five periods a turn,
            // giving five lobes. Straight right of the centre the angle is 0 and the edge is 94,
            // inside the 120 available.
            const double edge = 80 + 14 * std::cos(5 * std::atan2(dy, dx));
            const std::uint32_t colour = std::hypot(dx, dy) <= edge ? badge : ground;
            auto* pixel = &pixels[(y * side + x) * 4];
            // Shifts of 16, 8 and 0 take the colour apart: 0xFCE9C2 is written as FC, E9, C2.
            for (int c = 0; c < 3; ++c) pixel[c] = static_cast<std::uint8_t>((colour >> (16 - 8 * c)) & 0xFF);
            pixel[3] = 255;
        }
    return platform::Image::withPixels(side, side, std::move(pixels));
}

// The fetcher reads the level's pictures from its cache folder: a signed-in learner gives it one.
void cellsGalleryPictures() {
    auto& session = NUVAppSession::sharedSession();
    // A learner already in the session is kept. This must come before the path lookups below,
    // which depend on there being one.
    if (!session.learnerID()) {
        auto details = std::make_shared<NUVLearnerDetails>();
        details->learnerID = cellsGalleryLearner;
        details->preferredLocaleCode = "en_US";
        session.setLearnerDetails(details);
    }
    auto& fetcher = NUVNetworkImageFetcher::sharedInstance();
    const struct {
        std::int64_t kind;
        std::uint32_t ground, badge;
    } pictures[] = {{NUVImageTypeProgramLevel, 0xFCE9C2, 0xE0A526}, {NUVImageTypeProgramLevelDark, 0x2B2140, 0xF2C94C}};
    // A picture without a path or PNG data is skipped and the other is still tried. The result of
    // the write is deliberately discarded.
    for (const auto& made : pictures)
        if (auto path = fetcher.imagePathForType(made.kind, cellsGalleryLevel))
            if (auto png = cellsGalleryBadge(made.ground, made.badge)->pngData()) (void)platform::writeFileAtomically(*path, *png);
}

// The picture addresses use the reserved "invalid" domain, which does not resolve, so the badges
// have to come from the files cellsGalleryPictures wrote.
ProgramOverview cellsGalleryOverview() {
    ProgramOverview overview;
    overview.name = "Store leadership programme";
    overview.currentLevel = "Silver";
    overview.currentLevelId = cellsGalleryLevel;
    overview.imageURL = "https://content.example.invalid/levels/9072.png";
    overview.darkModeImageURL = "https://content.example.invalid/levels/9072-dark.png";
    return overview;
}

// The rows cover partial progress towards a named level, a last level with no following name and
// its flag set, and full progress without a message.
std::vector<ProgramProgress> cellsGalleryProgress() {
    return {
        {"Silver", "Gold", false, 0.456f, "You are almost halfway to Gold."},
        {"Platinum", std::nullopt, true, 1.0f, "You finished the last level!"},
        {"Bronze", "Silver", false, 1.0f, std::nullopt},
    };
}

std::vector<ProgramStreak> cellsGalleryStreaks() {
    ProgramStreak running;
    running.title = "Monthly streak";
    running.subtitle = "3 months in a row: keep it going this month";
    running.streakCount = 3;
    running.streakLevelCount = 4;
    running.progress = 0.5;
    ProgramStreak fresh;
    fresh.title = "Monthly streak";
    fresh.subtitle = "Complete this month's activity to start a streak";
    ProgramStreak done;
    done.title = "Monthly streak";
    done.subtitle = "This month is complete";
    done.streakCount = 12;
    done.streakLevelCount = 16;
    done.progress = 1.0;
    done.chevronShouldHide = true;
    return {running, fresh, done};
}

// Acts as both the screen and the grid's data source. Section 0 is the overview card, 1 the
// progress rows and 2 the streak rows; numberOfItems and cellForItem both encode that order and
// must change together.
class CellsGalleryHost : public platform::ViewController, public platform::GridViewDataSource {
public:
    void viewDidLoad() override {
        ViewController::viewDidLoad();
        setTitle(std::string("Program"));
        view()->setBackgroundColor(platform::SystemColor::systemGroupedBackground());
        // The pictures and both vectors are ready before the grid gets its data source, since the
        // item counts and cells are taken from them.
        cellsGalleryPictures();
        progress_ = cellsGalleryProgress();
        streaks_ = cellsGalleryStreaks();
        platform::ListConfiguration list(platform::ListConfiguration::Appearance::InsetGrouped);
        auto grid = std::make_shared<platform::GridView>(view()->bounds(), platform::CompositionalLayout::list(list));
        grid->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth | platform::AutoresizingMask::FlexibleHeight);
        grid->registerCell<ProgramDashboardOverviewCellV2>(ProgramDashboardOverviewCellV2::ReuseIdentifier);
        grid->registerCell<ProgramProgressJourneyCell>(ProgramProgressJourneyCell::ReuseIdentifier);
        // Registered by layout name, unlike the two cells above, which are registered by class.
        // registerDashboardCellsLayouts supplies the layout.
        grid->registerCellResource(ProgramStreakCell::ReuseIdentifier, ProgramStreakCell::LayoutName);
        // shared_from_this needs the host to be owned by a shared_ptr already, which the factory's
        // make_shared ensures. The dynamic cast then crosses from the controller side to the data
        // source interface.
        grid->setDataSource(std::dynamic_pointer_cast<platform::GridViewDataSource>(shared_from_this()));
        view()->addSubview(grid);
        grid_ = grid;
    }

    std::size_t numberOfSections(platform::GridView&) override { return 3; }
    std::size_t numberOfItems(platform::GridView&, std::size_t section) override {
        // With the fixtures above this gives 1, 3 and 3 items.
        return section == 0 ? 1 : section == 1 ? progress_.size() : streaks_.size();
    }
    std::shared_ptr<platform::GridCell> cellForItem(platform::GridView& grid, const platform::IndexPath& path) override {
        if (path.section == 0) {
            auto cell = grid.dequeueReusableCell(ProgramDashboardOverviewCellV2::ReuseIdentifier, path);
            // Configuring on every dequeue replaces whatever a reused cell showed before. If the
            // cast fails, the cell is returned unconfigured.
            if (auto overview = std::dynamic_pointer_cast<ProgramDashboardOverviewCellV2>(cell)) overview->configure(cellsGalleryOverview());
            return cell;
        }
        if (path.section == 1) {
            auto cell = grid.dequeueReusableCell(ProgramProgressJourneyCell::ReuseIdentifier, path);
            // The index is not checked here; it stays in range because numberOfItems reports the
            // size of this same vector.
            if (auto row = std::dynamic_pointer_cast<ProgramProgressJourneyCell>(cell)) row->configure(progress_[path.item()]);
            return cell;
        }
        // Reached by any section after 1, which numberOfSections limits to section 2.
        auto cell = grid.dequeueReusableCell(ProgramStreakCell::ReuseIdentifier, path);
        if (auto row = std::dynamic_pointer_cast<ProgramStreakCell>(cell)) row->configure(streaks_[path.item()]);
        return cell;
    }

private:
    std::vector<ProgramProgress> progress_;
    std::vector<ProgramStreak> streaks_;
    std::shared_ptr<platform::GridView> grid_;
};

// The variants change the application's profile before the screen is made.
template <class Host>
platform::ScreenCatalogue::Factory cellsGalleryScreen(std::optional<platform::ContentSizeCategory> category = std::nullopt,
                                                      std::optional<platform::UserInterfaceStyle> style = std::nullopt) {
    // Captured by value because the catalogue runs this factory after cellsGalleryScreen has
    // returned.
    return [category, style](platform::Window& window) {
        if (auto app = platform::Application::shared()) {
            // This is a copy, so edits take effect only through applyProfile. An option left empty
            // keeps the value the profile already has.
            auto profile = app->profile();
            if (category) profile.contentSizeCategory = *category;
            if (style) profile.appearance = *style;
            app->applyProfile(profile);
        }
        window.setRootViewController(platform::NavigationController::withRoot(std::make_shared<Host>()));
    };
}

}  // namespace

// Covers just the streak cell, the one cell here that is registered from a layout resource.
void registerDashboardCellsLayouts() { ProgramStreakCell::registerLayout(); }

// Adds one host under three names: as the profile stands, in dark appearance, and at the largest
// accessibility text size. The factories run later, so registering does not touch the
// application's profile.
void registerDashboardCellsGallery(platform::ScreenCatalogue& catalogue) {
    using Category = platform::ContentSizeCategory;
    using Style = platform::UserInterfaceStyle;
    catalogue.registerScreen("programs.dashboard.cells", cellsGalleryScreen<CellsGalleryHost>());
    catalogue.registerScreen("programs.dashboard.cells.dark", cellsGalleryScreen<CellsGalleryHost>(std::nullopt, Style::Dark));
    catalogue.registerScreen("programs.dashboard.cells.accessibility",
                             cellsGalleryScreen<CellsGalleryHost>(Category::AccessibilityExtraExtraExtraLarge));
}

}  // namespace zova
