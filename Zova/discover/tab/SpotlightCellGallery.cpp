// The spotlight cells' catalogue entry: a large card over compact rows (two cards and two rows
// side by side in a regular width), from a throwaway store with pictures drawn here and cached
// for both appearances, as the Discover section shows them.
#include "Zova/discover/tab/DiscoverTabRegistration.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/drawing/BitmapContext.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/discover/data/NUVDiscoverEntities.hpp"
#include "Zova/discover/data/NUVSpotlight.hpp"
#include "Zova/discover/tab/CompactFeaturedCollectionViewCell.hpp"
#include "Zova/discover/tab/LargeFeaturedCollectionViewCell.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

namespace {

// Given both to the session's learner and to each row, so the rows belong to the current learner.
constexpr std::int64_t SpotlightGalleryLearner = 1001;

// A null contentTitle or eyebrow leaves that property unset on the row. The first colour of each
// pair is at the gradient's start, the corner at the origin, and the second at the opposite
// corner.
struct SpotlightGalleryFixture {
    std::int64_t id;
    const char* title;
    const char* contentTitle;  // shown instead of the title when given
    const char* eyebrow;
    unsigned light[2], dark[2];  // the picture's gradient
};

// Order matters: the first one (two in a regular width) becomes a large card and the rest compact
// rows. The second entry shows the content title in place of its own, and the fourth has no
// eyebrow.
const SpotlightGalleryFixture spotlightGalleryFixtures[] = {
    {9101, "Leading through change", nullptr, "Featured course", {0xF6D365, 0xFDA085}, {0x3A1C71, 0xD76D77}},
    {9102, "Coaching habits", "Five habits of coaches who listen first", "Article", {0xA1C4FD, 0xC2E9FB}, {0x0F2027, 0x2C5364}},
    {9103, "Quarterly product briefing for the whole store team", nullptr, "Live event", {0xD4FC79, 0x96E6A1},
     {0x134E5E, 0x71B280}},
    {9104, "Safety on the shop floor", nullptr, nullptr, {0xFBC2EB, 0xA6C1EE}, {0x42275A, 0x734B6D}},
};

// Our own picture: a diagonal gradient with a few soft circles, about the content host's shape.
std::optional<platform::Data> spotlightGalleryPicture(const unsigned (&colours)[2], std::int64_t seed) {
    constexpr int width = 550, height = 310;
    auto bitmap = platform::BitmapContext::make(width, height, platform::BitmapContext::Format::PremultipliedBGRA, 1);
    auto& context = bitmap->context();
    context.drawLinearGradient({platform::Color::fromHex(colours[0]), platform::Color::fromHex(colours[1])}, {0, 1}, {0, 0},
                               {double(width), double(height)});
    context.setFillColor(platform::Color::white().withAlphaComponent(0.18));
    // The seed is the spotlight's id, so pictures differ between spotlights but come out the same
    // on each run. For 9101 and i = 0, the remainder 2 gives r = 100, x = 60 + 47 = 107 and y = 40
    // + 43 = 83. Centres stay inside the picture while the circles may reach past its edges.
    for (int i = 0; i < 4; ++i) {
        const double r = 40 + 30 * ((seed + i) % 3);
        const double x = 60 + ((seed * 37 + i * 131) % (width - 120));
        const double y = 40 + ((seed * 53 + i * 71) % (height - 80));
        context.fillEllipse({x - r, y - r, 2 * r, 2 * r});
    }
    return bitmap->makeImage()->pngData();
}

// Replaces whatever learner the session had, since the rows carry this id.
void spotlightGalleryUseLearner() {
    auto details = std::make_shared<NUVLearnerDetails>();
    details->learnerID = SpotlightGalleryLearner;
    details->preferredLocaleCode = "en_US";
    NUVAppSession::sharedSession().setLearnerDetails(details);
}

// The store and its rows are static: the first call builds them, later calls return the same rows,
// and the store stays alive as long as the rows are in use.
std::vector<std::shared_ptr<NUVSpotlight>> spotlightGallerySpotlights() {
    static std::unique_ptr<NUVPersistentStore> store;
    static std::vector<std::shared_ptr<NUVSpotlight>> spotlights;
    if (!store) {
        // The entities are registered with the builder before the store is made from it, as
        // inserting a row needs its entity in the model.
        auto builder = NUVPersistentStore::newModelBuilder();
        (void)registerDiscoverEntities(builder);
        store = std::make_unique<NUVPersistentStore>(builder);
        for (const auto& fixture : spotlightGalleryFixtures) {
            auto row = store->mainObjectContext()->insert<NUVSpotlight>();
            row->setSpotlightID(fixture.id);
            row->setLearnerID(SpotlightGalleryLearner);
            row->setTitle(std::string(fixture.title));
            // The alternate title and the flag are set together, because SpotlightCellTexts::title
            // reads the alternate title only when the flag is true.
            if (fixture.contentTitle) {
                row->setAlternateTitle(std::string(fixture.contentTitle));
                row->setUseContentTitle(true);
            }
            if (fixture.eyebrow) row->setEyeBrowTitle(std::string(fixture.eyebrow));
            const std::string base = "https://cdn.zova.example/spotlights/" + std::to_string(fixture.id);
            row->setImageURL(base + ".png");
            row->setDarkImageURL(base + "-dark.png");
            spotlights.push_back(row);
        }
    }
    // The pictures go into this run's image cache, so the cells read them as stored files.
    auto& fetcher = NUVNetworkImageFetcher::sharedInstance();
    // This runs on each call, outside the block that fills the store once, so the files are there
    // again even if the cache was emptied in between.
    for (const auto& fixture : spotlightGalleryFixtures) {
        for (int kind : {0, 1}) {
            auto path = fetcher.imagePathForType(kind, fixture.id);
            auto png = spotlightGalleryPicture(kind == 0 ? fixture.light : fixture.dark, fixture.id);
            // A picture without a path or without PNG data is skipped, and a failed write is
            // ignored. The atomic write keeps a reader from seeing half a file; 0600 lets only the
            // owner read and write it.
            if (path && png) (void)platform::writeFileAtomically(*path, *png, 0600);
        }
    }
    return spotlights;
}

// Places its cells by hand. They are made in the first layout pass, when the width class is known,
// and each later pass only measures and places them again.
class SpotlightCellsGalleryScreen : public platform::ViewController {
public:
    void viewDidLoad() override {
        view()->setBackgroundColor(platform::SystemColor::systemGroupedBackground());
        spotlights_ = spotlightGallerySpotlights();
    }
    void viewDidLayoutSubviews() override {
        const auto traits = view()->traitCollection();
        const bool regular = traits.horizontalSizeClass == platform::SizeClass::Regular;
        // Counts only when the cells are made: a later change of width class changes the columns,
        // while each cell stays large or compact.
        const std::size_t largeCount = regular ? 2 : 1;
        if (cells_.empty()) makeCells(largeCount);
        const double inset = regular ? 40 : 20, spacing = 10;
        const int columns = regular ? 2 : 1;
        // A view 390 wide in one column gives 390 - 40 = 350; one 1024 wide in two columns gives
        // (1024 - 80 - 10) / 2 = 467.
        const double width = (view()->bounds().size.width - 2 * inset - (columns - 1) * spacing) / columns;
        double y = view()->safeAreaInsets().top + 20, rowHeight = 0;
        for (std::size_t i = 0; i < cells_.size(); ++i) {
            const int column = static_cast<int>(i % columns);
            // A new row starts below the tallest cell of the row before, and its own height is
            // counted from 0 again.
            if (column == 0 && i > 0) y += rowHeight + spacing, rowHeight = 0;
            auto& cell = cells_[i];
            // The width is set first with no height, so that updateLayout and the measurement work
            // at the final width.
            cell->setFrame({inset + column * (width + spacing), y, width, 0});
            // The reference cast cannot throw here, as makeCells keeps only cells that passed the
            // same cast.
            dynamic_cast<SpotlightConfigurable&>(*cell).updateLayout(traits);
            // The high horizontal priority holds the width, and the low vertical one lets the
            // content decide the height.
            const double height = cell->systemLayoutSizeFitting({width, 0}, 1000, 50).height;
            cell->setFrame({inset + column * (width + spacing), y, width, height});
            rowHeight = std::max(rowHeight, height);
        }
        // Cells side by side are as tall as the taller one.
        for (std::size_t i = 0; i + 1 < cells_.size() && columns == 2; i += 2) {
            // The row positions already allow for the taller cell, so only heights change. A last
            // cell without a neighbour keeps its own height.
            const double tallest = std::max(cells_[i]->frame().size.height, cells_[i + 1]->frame().size.height);
            for (auto& cell : {cells_[i], cells_[i + 1]}) {
                auto frame = cell->frame();
                frame.size.height = tallest;
                cell->setFrame(frame);
            }
        }
    }

private:
    // A layout that yields no objects, or a last object that is not a configurable cell, is
    // skipped, so there may be fewer cells than spotlights. If none could be made, the next layout
    // pass tries again.
    void makeCells(std::size_t largeCount) {
        for (std::size_t i = 0; i < spotlights_.size(); ++i) {
            const bool large = i < largeCount;
            auto objects = platform::LayoutResource::load(
                large ? LargeFeaturedCollectionViewCell::LayoutName : CompactFeaturedCollectionViewCell::LayoutName, nullptr);
            if (objects.empty()) continue;
            auto cell = std::dynamic_pointer_cast<platform::GridCell>(objects.back());
            auto* configurable = dynamic_cast<SpotlightConfigurable*>(cell.get());
            if (!cell || !configurable) continue;
            // Added before configure, so the cell is already in the view tree when it chooses a
            // picture for the appearance.
            view()->addSubview(cell);
            configurable->configure(spotlights_[i], true);
            cells_.push_back(cell);
        }
    }

    std::vector<std::shared_ptr<NUVSpotlight>> spotlights_;
    std::vector<std::shared_ptr<platform::GridCell>> cells_;
};

}  // namespace

// Has to run before makeCells loads either layout by name.
void registerSpotlightCellLayouts() {
    LargeFeaturedCollectionViewCell::registerLayout();
    CompactFeaturedCollectionViewCell::registerLayout();
}

// The work is done when the screen is opened, not at registration. Layouts and learner are set up
// before the controller, whose view loading and layout depend on them.
void registerSpotlightCellGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("discover.spotlights", [](platform::Window& window) {
        registerSpotlightCellLayouts();
        spotlightGalleryUseLearner();
        window.setRootViewController(std::make_shared<SpotlightCellsGalleryScreen>());
        // Makes and places the cells at once instead of at the next layout pass.
        window.layoutIfNeeded();
    });
}

}  // namespace zova
