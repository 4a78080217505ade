// The program cells no screen shows yet, in a real grid with fixture records: recommended
// collection cards (plain, saved and completed, in progress), the program progress block over a
// stored program whose level pictures are on disk, and task list lines.

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/grid/GridViewDataSource.hpp"
#include "Platform/ui/lists/layouts/CompositionalLayout.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/discover/ui/CollectionImageView.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/cells/ProgramCellsRegistration.hpp"
#include "Zova/programs/cells/ProgramProgressCell.hpp"
#include "Zova/programs/cells/ProgramsTaskListCell.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramEntities.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/ui/ProgramsRegistration.hpp"
#include "Zova/programs/ui/RecommendedItemCollectionViewCell.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVGalleryStore.hpp"
#include "Zova/store/NUVImageType.hpp"
#include "Zova/streaks/ui/StreakProgressView.hpp"

namespace zova {

namespace {

// Used only when nobody is signed in; a session that already has a learner keeps its own ID.
constexpr std::int64_t otherCellsLearner = 1074;
// Names the badge files written to the cache and is also set on the stored level, so pictures and
// record refer to the same level.
constexpr std::int64_t otherCellsLevel = 9174;

// One fixture card. The texts are literals, so the plain pointers stay valid for the whole run.
struct OtherCellsCard {
    const char* header;
    const char* title;
    std::int64_t collectionID;
    std::uint32_t from, to;  // the picture's gradient, 0xRRGGBB
    bool saved, completed;
    float progress;  // shown when between 0 and 1
};

// The position in this array is the item index in section 0 and also the index into pictures_, so
// cards may be added or reordered here without touching other code. Only the third has a progress
// strictly between 0 and 1, so only it asks for the bar.
const OtherCellsCard otherCellsCards[] = {
    {"RECOMMENDED FOR YOU", "Coaching conversations that stick", 7401, 0x3A7BD5, 0x00D2FF, false, false, 0},
    {"BECAUSE YOU JOINED STORE LEADERS", "Opening and closing the store safely: the full checklist for every shift", 7402, 0xF7971E,
     0xFFD200, true, true, 0},
    {"CONTINUE", "Handling returns", 7403, 0x8E2DE2, 0x4A00E0, false, false, 0.4f},
};

// The rows of the last section, in order. The long second title is there to show how a line copes
// with text that does not fit on one row.
const struct {
    const char* title;
    const char* fraction;
} otherCellsTaskLists[] = {
    {"Safety basics", "2/5"},
    {"Greeting every customer within a minute of them walking through the door", "0/3"},
    {"Level check-in", "1/1"},
};

// The store's model needs both the learn and the program entities. They are added in the callback,
// and the results of the two registrations are deliberately dropped.
const std::shared_ptr<platform::ManagedObjectContext>& otherCellsContext() {
    return galleryStoreContext("OtherProgramCellsGallery", [](platform::ManagedObjectModelBuilder& builder) {
        (void)registerLearnEntities(builder);
        (void)registerProgramEntities(builder);
    });
}

// A picture of our own: a diagonal blend between two colours.
std::shared_ptr<platform::Image> otherCellsBlend(std::uint32_t from, std::uint32_t to, std::uint32_t side) {
    // Four bytes a pixel, in the order red, green, blue, alpha. The cast comes first so that the
    // product is worked out in size_t; a side of 228 takes 207,936 bytes.
    platform::Data pixels(std::size_t(side) * side * 4, 0);
    for (std::uint32_t y = 0; y < side; ++y)
        for (std::uint32_t x = 0; x < side; ++x) {
            // Runs from 0 in the top left corner to 1 in the bottom right: with a side of 228 the
            // last pixel gives (227 + 227) / (2 * 227) = 1. The side must be at least 2, or the
            // divisor is zero.
            const double t = (x + y) / (2.0 * (side - 1));
            auto* pixel = &pixels[(std::size_t(y) * side + x) * 4];
            for (int c = 0; c < 3; ++c) {
                // The shifts are 16, 8 and 0, which pick red, green and blue in turn: 0x3A7BD5
                // gives 58, 123 and 213.
                const double a = (from >> (16 - 8 * c)) & 0xFF, b = (to >> (16 - 8 * c)) & 0xFF;
                // With t between 0 and 1 the blend stays between the two channel values, so it
                // fits a byte. Red going from 58 to 0 is 29 halfway.
                pixel[c] = static_cast<std::uint8_t>(std::lround(a + (b - a) * t));
            }
            // Fully opaque, whatever the colours.
            pixel[3] = 255;
        }
    return platform::Image::withPixels(side, side, std::move(pixels));
}

// A level badge of our own: a five-pointed disc on a clear ground.
std::shared_ptr<platform::Image> otherCellsBadge(std::uint32_t colour) {
    // Half the side is 66 and the shape reaches at most 62 from the centre, so the points are not
    // cut off at the edges.
    constexpr std::uint32_t side = 132;
    // Starting from zeros makes each pixel the loop skips fully transparent.
    platform::Data pixels(side * side * 4, 0);
    for (std::uint32_t y = 0; y < side; ++y)
        for (std::uint32_t x = 0; x < side; ++x) {
            const double dx = x - side / 2.0, dy = y - side / 2.0;
            // The outline's radius swings with the angle between 42 and 62 and peaks five times in
            // a full turn, which makes the five points. At angle 0 it is 52 + 10 = 62, and at 36
            // degrees it is 52 - 10 = 42. The centre pixel is no special case, since atan2(0, 0)
            // is 0.
            if (std::hypot(dx, dy) > 52 + 10 * std::cos(5 * std::atan2(dy, dx))) continue;
            auto* pixel = &pixels[(y * side + x) * 4];
            for (int c = 0; c < 3; ++c) pixel[c] = static_cast<std::uint8_t>((colour >> (16 - 8 * c)) & 0xFF);
            pixel[3] = 255;
        }
    return platform::Image::withPixels(side, side, std::move(pixels));
}

// The fetcher keeps the level's pictures in the signed-in learner's cache folder.
std::shared_ptr<NUVProgram> otherCellsProgram() {
    auto& session = NUVAppSession::sharedSession();
    // This has to come before the paths are asked for below, because the cache folder depends on
    // the learner. A learner who is already signed in is left alone.
    if (!session.learnerID()) {
        auto details = std::make_shared<NUVLearnerDetails>();
        details->learnerID = otherCellsLearner;
        details->preferredLocaleCode = "en_US";
        session.setLearnerDetails(details);
    }
    auto& fetcher = NUVNetworkImageFetcher::sharedInstance();
    // One badge for each appearance, a darker gold for light mode and a brighter one for dark
    // mode, both under the same level ID.
    const struct {
        std::int64_t kind;
        std::uint32_t colour;
    } pictures[] = {{NUVImageTypeProgramLevel, 0xC98A1B}, {NUVImageTypeProgramLevelDark, 0xF2C94C}};
    // A missing path or a failed PNG encoding skips that badge, and the result of the write is
    // ignored. The program below is built in either case, just without that picture on disk.
    for (const auto& made : pictures)
        if (auto path = fetcher.imagePathForType(made.kind, otherCellsLevel))
            if (auto png = otherCellsBadge(made.colour)->pngData()) (void)platform::writeFileAtomically(*path, *png);
    // Each call inserts another program and level into the context, and nothing here saves it. The
    // host therefore calls this once and keeps the result.
    auto context = otherCellsContext();
    auto program = context->insert<NUVProgram>();
    program->setTitle(std::string("Store leaders"));
    auto level = context->insert<NUVProgramLevel>();
    level->setLevelID(otherCellsLevel);
    level->setTitle(std::string("Gold"));
    // The reserved .invalid domain never resolves, so a download cannot supply the badges: they
    // have to come from the files written above.
    level->setImageURL(std::string("https://content.example.invalid/levels/9174.png"));
    level->setDarkModeImageURL(std::string("https://content.example.invalid/levels/9174-dark.png"));
    program->setCurrentLevel(level);
    return program;
}

// Both the screen's controller and its grid's data source. viewDidLoad prepares the fixtures and
// the grid; after that the grid pulls counts and cells through the three data source methods,
// which read only those fixtures.
class OtherCellsGalleryHost : public platform::ViewController, public platform::GridViewDataSource {
public:
    void viewDidLoad() override {
        ViewController::viewDidLoad();
        setTitle(std::string("Program cells"));
        view()->setBackgroundColor(platform::SystemColor::systemGroupedBackground());
        // The program and the pictures are ready before the grid gets its data source, so
        // cellForItem can rely on both.
        program_ = otherCellsProgram();
        // Appended in card order, because fillCard looks a picture up by the card's index.
        for (const auto& card : otherCellsCards) pictures_.push_back(otherCellsBlend(card.from, card.to, 228));
        using D = platform::LayoutDimension;
        // The layout calls this for a section with the current environment, so spacing and insets
        // follow the size class. It captures nothing and so does not depend on the host's
        // lifetime.
        auto layout = std::make_shared<platform::CompositionalLayout>(
            [](std::size_t section, const platform::LayoutEnvironment& environment) -> std::optional<platform::LayoutSection> {
                const bool regular = environment.traits.horizontalSizeClass == platform::SizeClass::Regular;
                // The 100 is only an estimate; the height comes from measuring the cell.
                auto item = platform::LayoutItem::withSize({D::fractionalWidth(1), D::estimated(100)});
                platform::LayoutSection made(platform::LayoutGroup::vertical({D::fractionalWidth(1), D::estimated(100)}, {item}));
                // At regular width the recommended cards are separate rounded blocks and need a
                // gap. Otherwise they touch, and their own separator lines divide them.
                made.interGroupSpacing = section == 0 && regular ? 12 : 0;
                const double side = regular ? 20 : 0;
                // The first section starts 16 down and the others 24. The sides are inset by 20 at
                // regular width and run edge to edge otherwise.
                made.contentInsets = {section == 0 ? 16.0 : 24.0, side, 0, side};
                return made;
            });
        auto grid = std::make_shared<platform::GridView>(view()->bounds(), layout);
        grid->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth | platform::AutoresizingMask::FlexibleHeight);
        grid->setBackgroundColor(platform::SystemColor::systemGroupedBackground());
        // Each identifier that cellForItem dequeues is tied here to a layout name. The layouts
        // behind those names come from registerOtherProgramCellsLayouts and
        // registerProgressCellLayouts, which must have run by the time cells are made.
        grid->registerCellResource(RecommendedItemCollectionViewCell::ReuseIdentifier, RecommendedItemCollectionViewCell::LayoutName);
        grid->registerCellResource(ProgramProgressCell::ReuseIdentifier, ProgramProgressCell::LayoutName);
        grid->registerCellResource(ProgramsTaskListCell::ReuseIdentifier, ProgramsTaskListCell::LayoutName);
        // shared_from_this works only if a shared_ptr already owns the host, as make_shared in the
        // catalogue entry ensures. The cast then reaches the data source side of the object.
        grid->setDataSource(std::dynamic_pointer_cast<platform::GridViewDataSource>(shared_from_this()));
        view()->addSubview(grid);
        grid_ = grid;
    }

    // Section 0 holds the cards, 1 the progress block and 2 the task lines; the layout, the counts
    // and cellForItem all rely on this numbering.
    std::size_t numberOfSections(platform::GridView&) override { return 3; }
    std::size_t numberOfItems(platform::GridView&, std::size_t section) override {
        return section == 0 ? std::size(otherCellsCards) : section == 1 ? 1 : std::size(otherCellsTaskLists);
    }
    // A cell of an unexpected type is still returned, only unfilled, so the grid gets whatever was
    // dequeued.
    std::shared_ptr<platform::GridCell> cellForItem(platform::GridView& grid, const platform::IndexPath& path) override {
        if (path.section == 0) {
            auto cell = grid.dequeueReusableCell(RecommendedItemCollectionViewCell::ReuseIdentifier, path);
            if (auto card = std::dynamic_pointer_cast<RecommendedItemCollectionViewCell>(cell)) fillCard(*card, path.item());
            return cell;
        }
        if (path.section == 1) {
            auto cell = grid.dequeueReusableCell(ProgramProgressCell::ReuseIdentifier, path);
            if (auto block = std::dynamic_pointer_cast<ProgramProgressCell>(cell)) fillBlock(*block);
            return cell;
        }
        auto cell = grid.dequeueReusableCell(ProgramsTaskListCell::ReuseIdentifier, path);
        if (auto line = std::dynamic_pointer_cast<ProgramsTaskListCell>(cell)) {
            line->titleLabel()->setText(std::string(otherCellsTaskLists[path.item()].title));
            line->fractionLabel()->setText(std::string(otherCellsTaskLists[path.item()].fraction));
        }
        return cell;
    }

private:
    // Sets both texts, the picture and the marks on each call, so a reused card shows nothing of
    // its former item in them. Progress is the exception, as explained below.
    void fillCard(RecommendedItemCollectionViewCell& card, std::size_t index) {
        const auto& made = otherCellsCards[index];
        card.headerTitleLabel()->setText(std::string(made.header));
        card.titleLabel()->setText(std::string(made.title));
        card.collectionID = made.collectionID;
        auto picture = card.collectionImageView();
        picture->setImage(pictures_[index]);
        // The flag and the visibility of its mark are separate settings and are changed together,
        // here and in prepareForReuse.
        picture->setSaved(made.saved);
        picture->savedImageView()->setHidden(!made.saved);
        picture->setCompleted(made.completed);
        picture->completedImageView()->setHidden(!made.completed);
        // The bar is only ever turned on here. A reused card without progress depends on
        // prepareForReuse having turned it off.
        if (made.progress > 0 && made.progress < 1) {
            picture->setProgress(made.progress);
            picture->setShouldShowProgress(true);
        }
        // The last card has nothing below it to be divided from: with three cards, index 2 hides
        // its line.
        card.separatorView()->setHidden(index + 1 == std::size(otherCellsCards));
    }

    void fillBlock(ProgramProgressCell& block) {
        block.titleLabel()->setText(std::string("Gold level"));
        block.subtitleLabel()->setText(std::string("3 of 5 tasks done: two more to reach Platinum"));
        auto ring = block.progressView();
        // The 0.6 passed to the ring below matches the 3 of 5 tasks in the subtitle; change them
        // together.
        ring->configure(StreakProgressView::ProgressType::boostCell, "", true, 3, 4);
        ring->animateProgress(false, 0.6);
        // Set before the load is requested, since that call is not given a program itself.
        block.program = program_;
        block.loadProgramImage();
    }

    // Kept so that refilling the block reuses one stored program instead of inserting another.
    std::shared_ptr<NUVProgram> program_;
    // One picture for each entry of otherCellsCards, in the same order.
    std::vector<std::shared_ptr<platform::Image>> pictures_;
    std::shared_ptr<platform::GridView> grid_;
};

}  // namespace

// Covers the card's layout only; the two progress cells get theirs in the gallery registration
// below.
void registerOtherProgramCellsLayouts() { RecommendedItemCollectionViewCell::registerLayout(); }

void registerOtherProgramCellsGallery(platform::ScreenCatalogue& catalogue) {
    // The progress cells' layouts belong to the cells' library; the entry needs them as well.
    registerProgressCellLayouts();
    // Registering builds no screen. Each run of this closure makes a new host in its own
    // navigation stack, and the session and store are touched only once that host's view loads.
    catalogue.registerScreen("programs.cells.other", [](platform::Window& window) {
        window.setRootViewController(platform::NavigationController::withRoot(std::make_shared<OtherCellsGalleryHost>()));
    });
}

}  // namespace zova
