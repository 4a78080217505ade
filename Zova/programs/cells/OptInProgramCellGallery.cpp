// The opt-in cells with fixture programs: Discover's shelf of cards above the opt-in list's rows,
// their level pictures already in the picture cache (light and dark; the rows read the light one).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/store/Model.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/grid/GridViewDataSource.hpp"
#include "Platform/ui/lists/layouts/CompositionalLayout.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/cells/OptInProgramCell.hpp"
#include "Zova/programs/cells/OptInProgramListCell.hpp"
#include "Zova/programs/cells/ProgramCellsRegistration.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramEntities.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVGalleryStore.hpp"
#include "Zova/store/NUVImageType.hpp"

namespace zova {

namespace {

// Used only when the session has no learner; one who is already set stays.
constexpr std::int64_t OptInGalleryLearner = 1068;

// One program to build, with its current level and, if a description is given, a current sublevel.
struct OptInGalleryProgram {
    std::int64_t levelID;
    const char* title;
    const char* sublevelDescription;  // nullptr: no current sublevel
    std::uint32_t light, dark;        // the level badge's colour, 0xRRGGBB; 0: no picture
};

// A short title, a long one that tests wrapping, and a program with neither sublevel nor picture.
// Level IDs must differ, because a picture's path is made from its kind and level ID, and a shared
// ID would overwrite the first badge.
const OptInGalleryProgram optInGalleryPrograms[] = {
    {9001, "Store leaders", "Lead your first team huddle and coach a new starter.", 0xE0A526, 0xF2C94C},
    {9002, "Customer care champions: the advanced track", "Handle a difficult return from greeting to refund.", 0x2E9E62, 0x5CCB8A},
    {9003, "New starters", nullptr, 0, 0},
};

const std::shared_ptr<platform::ManagedObjectContext>& optInGalleryContext() {
    return galleryStoreContext("OptInProgramGallery", [](platform::ManagedObjectModelBuilder& builder) {
        (void)registerLearnEntities(builder);
        (void)registerProgramEntities(builder);
    });
}

// A level badge of our own: a five-pointed disc with a lighter rim on a clear ground.
std::shared_ptr<platform::Image> optInGalleryBadge(std::uint32_t colour) {
    // The centre is at 84 and the outline reaches at most 78 from it, which leaves 6 clear pixels
    // at each side. A larger outline needs a larger side.
    constexpr std::uint32_t side = 168;
    // Zero-filled, so pixels the loop skips keep alpha 0 and stay transparent.
    platform::Data pixels(side * side * 4, 0);
    for (std::uint32_t y = 0; y < side; ++y)
        for (std::uint32_t x = 0; x < side; ++x) {
            const double dx = x - side / 2.0, dy = y - side / 2.0;
            const double distance = std::hypot(dx, dy);
            // The radius swings between 62 and 78 as the angle goes round; the factor 5 gives one
            // point every 72 degrees.
            const double edge = 70 + 8 * std::cos(5 * std::atan2(dy, dx));
            if (distance > edge) continue;
            // The outer 12 pixels, measured inwards from the wavy edge, are mixed with 45% white.
            const double light = distance > edge - 12 ? 0.45 : 0;
            auto* pixel = &pixels[(y * side + x) * 4];
            for (int c = 0; c < 3; ++c) {
                // The shift is 16, 8, then 0, so the bytes go in as red, green, blue. For 0xE0A526
                // red is 224, and on the rim 224 * 0.55 + 255 * 0.45 = 237.95 is stored as 238.
                // The mix cannot pass 255, so the cast to a byte loses nothing.
                const double v = static_cast<double>((colour >> (16 - 8 * c)) & 0xFF);
                pixel[c] = static_cast<std::uint8_t>(std::lround(v * (1 - light) + 255 * light));
            }
            pixel[3] = 255;
        }
    return platform::Image::withPixels(side, side, std::move(pixels));
}

// Writes nothing when the colour is 0 or the fetcher gives no path. The write's result is dropped,
// so a failure does not stop the gallery.
void optInGalleryPicture(std::int64_t kind, std::int64_t levelID, std::uint32_t colour) {
    auto path = NUVNetworkImageFetcher::sharedInstance().imagePathForType(kind, levelID);
    if (colour && path)
        if (auto png = optInGalleryBadge(colour)->pngData()) (void)platform::writeFileAtomically(*path, *png);
}

std::vector<std::shared_ptr<NUVProgram>> optInGalleryStoredPrograms() {
    auto& session = NUVAppSession::sharedSession();
    // Filled in only when empty, so that opening the gallery does not replace a learner's session.
    if (!session.learnerID()) {
        auto details = std::make_shared<NUVLearnerDetails>();
        details->learnerID = OptInGalleryLearner;
        details->preferredLocaleCode = "en_US";
        session.setLearnerDetails(details);
    }
    auto context = optInGalleryContext();
    std::vector<std::shared_ptr<NUVProgram>> programs;
    for (const auto& made : optInGalleryPrograms) {
        auto program = context->insert<NUVProgram>();
        program->setTitle(std::string(made.title));
        auto level = context->insert<NUVProgramLevel>();
        level->setLevelID(made.levelID);
        // The level is marked current and also linked through setCurrentLevel below; the list row
        // reads it through the program's currentLevel.
        level->setIsCurrent(true);
        // Addresses only: the pictures are already on disk, so nothing is fetched.
        if (made.light) {
            level->setImageURL("https://content.example.invalid/levels/" + std::to_string(made.levelID) + ".png");
            level->setDarkModeImageURL("https://content.example.invalid/levels/" + std::to_string(made.levelID) + "-dark.png");
        }
        level->setProgram(program);
        program->setCurrentLevel(level);
        // Without a description no sublevel is made at all, which shows how the cells look when
        // the current sublevel is missing.
        if (made.sublevelDescription) {
            auto sublevel = context->insert<NUVProgramSublevel>();
            sublevel->setIsCurrent(true);
            sublevel->setTitleDesc(std::string(made.sublevelDescription));
            sublevel->setLevel(level);
            level->setCurrentSubLevel(sublevel);
        }
        // Written before the programs are returned, and so before a cell can ask for them.
        optInGalleryPicture(NUVImageTypeProgramLevel, made.levelID, made.light);
        optInGalleryPicture(NUVImageTypeProgramLevelDark, made.levelID, made.dark);
        programs.push_back(program);
    }
    return programs;
}

// Discover's programs shelf (cards side by side, scrolling sideways), then the opt-in list's rows.
class OptInGalleryHost : public platform::ViewController, public platform::GridViewDataSource {
public:
    void viewDidLoad() override {
        ViewController::viewDidLoad();
        setTitle(NUVLocalization::sharedLocalizer().localizedValueForKey("VST.PROGRAMS.TITLE"));
        view()->setBackgroundColor(platform::SystemColor::systemGroupedBackground());
        // Loaded before the layout and grid exist, since both the section closure and the data
        // source methods read programs_.
        programs_ = optInGalleryStoredPrograms();
        using D = platform::LayoutDimension;
        // The closure holds a plain this, so it must not run once the host is gone.
        auto layout = std::make_shared<platform::CompositionalLayout>(
            [this](std::size_t section, const platform::LayoutEnvironment& environment) -> std::optional<platform::LayoutSection> {
                const bool regular = environment.traits.horizontalSizeClass == platform::SizeClass::Regular;
                if (section == 0) {
                    // As Discover does: every card as tall as the tallest one measured at the width.
                    const double width = regular ? 385 : 322;
                    auto item = platform::LayoutItem::withSize({D::fractionalWidth(1), D::fractionalHeight(1)});
                    // The height is measured each time the closure runs, so a new layout pass
                    // picks up changed card heights. The item fills its group, which makes the
                    // cards equally tall.
                    platform::LayoutSection shelf(platform::LayoutGroup::horizontal({D::absolute(width), D::absolute(shelfHeight(width))}, {item}));
                    shelf.interGroupSpacing = 10;
                    shelf.contentInsets = {16, 20, 10, 20};
                    shelf.orthogonalScrolling = platform::LayoutSection::OrthogonalScrolling::Continuous;
                    return shelf;
                }
                // 88 is only a starting guess: the 64 picture plus 12 above and below. Item and
                // group are both estimated so that a row with more text can grow.
                auto item = platform::LayoutItem::withSize({D::fractionalWidth(1), D::estimated(88)});
                platform::LayoutSection list(platform::LayoutGroup::vertical({D::fractionalWidth(1), D::estimated(88)}, {item}));
                list.interGroupSpacing = 12;
                list.contentInsets = {16, regular ? 40.0 : 16.0, 20, regular ? 40.0 : 16.0};
                return list;
            });
        auto grid = std::make_shared<platform::GridView>(view()->bounds(), layout);
        grid->setBackgroundColor(platform::Color::clear());
        grid->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth | platform::AutoresizingMask::FlexibleHeight);
        // Both identifiers have to be known to the grid before cellForItem dequeues them.
        grid->registerCellResource(OptInProgramCell::ReuseIdentifier, OptInProgramCell::LayoutName);
        grid->registerCellResource(OptInProgramListCell::ReuseIdentifier, OptInProgramListCell::LayoutName);
        // shared_from_this needs a host already owned by a shared_ptr, as make_shared provides
        // below; it would fail in the constructor.
        grid->setDataSource(std::dynamic_pointer_cast<platform::GridViewDataSource>(shared_from_this()));
        view()->addSubview(grid);
        grid_ = grid;
    }

    std::size_t numberOfSections(platform::GridView&) override { return 2; }
    // Both sections show the same programs, so the section is ignored and an item number indexes
    // programs_ directly in either one.
    std::size_t numberOfItems(platform::GridView&, std::size_t) override { return programs_.size(); }
    std::shared_ptr<platform::GridCell> cellForItem(platform::GridView& grid, const platform::IndexPath& path) override {
        if (path.section == 0) {
            auto cell = grid.dequeueReusableCell(OptInProgramCell::ReuseIdentifier, path);
            if (auto card = std::dynamic_pointer_cast<OptInProgramCell>(cell)) card->configureWithProgram(programs_[path.item()]);
            return cell;
        }
        auto cell = grid.dequeueReusableCell(OptInProgramListCell::ReuseIdentifier, path);
        if (auto row = std::dynamic_pointer_cast<OptInProgramListCell>(cell)) row->configureWithProgram(programs_[path.item()]);
        return cell;
    }

private:
    // Fits one off-screen card to each program in turn and keeps the greatest height. The floor of
    // 120 is also the answer when there are no programs or the card's layout cannot be loaded.
    double shelfHeight(double width) {
        if (!sizingCard_) sizingCard_ = OptInProgramCell::loadFromLayout();
        double tallest = 120;
        if (!sizingCard_) return tallest;
        for (const auto& program : programs_) {
            sizingCard_->configureWithProgram(program);
            sizingCard_->configureLayout();
            // The width is held at priority 1000 while the height, at 50, is free to grow from 0.
            // Rounding up keeps a fraction of a point from cutting text: 131.2 becomes 132, while
            // 97.5 becomes 98 and loses to the floor of 120. configureLayout must come first, as
            // line limits change the height.
            tallest = std::max(tallest, std::ceil(sizingCard_->systemLayoutSizeFitting({width, 0}, 1000, 50).height));
        }
        return tallest;
    }

    // Made at the first measurement and reused for later ones; it is never handed to the grid.
    std::shared_ptr<OptInProgramCell> sizingCard_;
    std::vector<std::shared_ptr<NUVProgram>> programs_;
    std::shared_ptr<platform::GridView> grid_;
};

}  // namespace

// Layouts are registered here, ahead of any opening of the screen, because the grid and the sizing
// card both look them up by name.
void registerOptInProgramGallery(platform::ScreenCatalogue& catalogue) {
    registerOptInCellLayouts();
    // Each opening makes a new host, so programs and sizing card are not carried over from an
    // earlier one.
    catalogue.registerScreen("programs.cells.optin", [](platform::Window& window) {
        window.setRootViewController(platform::NavigationController::withRoot(std::make_shared<OptInGalleryHost>()));
    });
}

}  // namespace zova
