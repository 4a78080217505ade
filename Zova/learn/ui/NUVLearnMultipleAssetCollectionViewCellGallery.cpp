/*
 * Fills a store with fixture learning records and shows them in a grid under the screen name
 * "learn.cards". Opening the screen creates the host controller, whose viewDidLoad registers the
 * layouts, inserts the records and builds the grid. The first layout pass with a real width
 * connects the host as data source and delegate. From then on the grid asks the host for counts,
 * cells, headers and sizes, which come from the two constant tables and from the records kept by
 * id in assets_. Grid section 0 is a blank strip, so table entry n is grid section n + 1, and the
 * grid callbacks convert between the two.
 */
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/grid/GridViewDataSource.hpp"
#include "Platform/ui/lists/core/ReusableView.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnGalleryStore.hpp"
#include "Zova/learn/ui/NUVGuidedLearningSectionFlowLayout.hpp"
#include "Zova/learn/ui/NUVGuidedLearningSectionHeaderView.hpp"
#include "Zova/learn/ui/NUVGuidedLearningSectionLayout.hpp"
#include "Zova/learn/ui/NUVLearnMultipleAssetCollectionViewCellLayouts.hpp"
#include "Zova/learn/ui/NUVLearnMultipleAssetCollectionViewCellTavix.hpp"

namespace zova {

namespace {

// Written into the user record of each fixture by fill().
constexpr std::int64_t cardsGalleryLearner = 1002;

// One header with its items. The completed count is a plain fixture number shown in the header; it
// isn't worked out from the asset records.
struct CardsGallerySection {
    const char* title;
    const char* description;
    const char* instruction;
    std::int64_t completed;
    // Ids from cardsGalleryAssets, in display order. An id may appear in more than one section, as
    // 3203 does, and both cells then show the same record.
    std::vector<std::int64_t> assets;
};

struct CardsGalleryAsset {
    std::int64_t id;
    const char* title;
    const char* type;
    bool downloaded;
};

// An id used by a section needs an entry here; otherwise the lookup in assets_ gives a null record
// and the cell is left without details.
const CardsGalleryAsset cardsGalleryAssets[] = {
    {3201, "Welcome to the team", "VIDEO", false},
    {3202, "Store layout and zones", "PDF", true},
    {3203, "Greeting every guest", "VIDEO", false},
    {3204, "Service basics course", "COURSE", false},
    {3205, "Till practice", "TRAININGSHELL", false},
    {3206, "Handling returns", "VIDEO", false},
    {3207, "Loyalty programme", "PDF", false},
};

const CardsGallerySection cardsGallerySections[] = {
    {"Getting started", "Your first day in the store.", "Complete 2 of 3", 2, {3201, 3202, 3203}},
    {"Serving guests", "Everything about a great visit, from hello to goodbye.", "Optional", 1, {3204, 3205, 3206, 3207, 3203}},
};

// The cards and rows of a collection under section headers with their panels: a collection
// screen's pieces over fixture records, without the screen.
class CardsGalleryHost : public platform::ViewController,
                         public platform::GridViewDataSource,
                         public platform::GridViewDelegate,
                         public platform::FlowLayoutDelegate {
public:
    std::string_view className() const override { return "LearnCardsGalleryHost"; }

    // The layouts are registered before the grid is given their names, and the records exist
    // before a cell can ask for one. The grid gets no data source here, because the view may not
    // have its final size yet.
    void viewDidLoad() override {
        ViewController::viewDidLoad();
        registerLearnCardLayouts();
        fill();
        view()->setBackgroundColor(NUVColorAdditions::viewBackgroundColor());
        layout_ = std::make_shared<NUVGuidedLearningSectionFlowLayout>();
        grid_ = std::make_shared<platform::GridView>(view()->bounds(), layout_);
        grid_->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth | platform::AutoresizingMask::FlexibleHeight);
        grid_->setBackgroundColor(platform::Color::clear());
        grid_->registerCellResource("card", NUVLearnMultipleAssetCollectionViewCellTavix::nibNameForCurrentIdiom());
        grid_->registerSupplementaryResource(platform::GridView::ElementKindSectionHeader, NUVGuidedLearningSectionHeaderView::ReuseIdentifier,
                                             NUVGuidedLearningSectionHeaderView::NibName);
        // A plain view under its own reuse name serves section 0, so the strip there is not mixed
        // up with the real section headers.
        grid_->registerSupplementaryView<platform::ReusableView>(platform::GridView::ElementKindSectionHeader, "top");
        view()->addSubview(grid_);
    }

    void viewDidLayoutSubviews() override {
        ViewController::viewDidLayoutSubviews();
        grid_->setFrame(view()->bounds());
        // Item and header sizes are derived from the grid's width, so the grid stays without data
        // until that width is positive. The flag keeps later layout passes, such as after a
        // resize, from connecting it again.
        if (wired_ || view()->bounds().width() <= 0) return;
        wired_ = true;
        // This needs the controller to be owned by a shared_ptr, which the make_shared in
        // registerLearnCardsGallery provides.
        auto self = std::dynamic_pointer_cast<CardsGalleryHost>(shared_from_this());
        grid_->setDataSource(self);
        grid_->setDelegate(self);
    }

    // Two table entries plus the strip give three sections, numbered 0 to 2.
    std::size_t numberOfSections(platform::GridView&) override { return std::size(cardsGallerySections) + 1; }
    std::size_t numberOfItems(platform::GridView&, std::size_t section) override {
        return section == 0 ? 0 : cardsGallerySections[section - 1].assets.size();
    }
    std::shared_ptr<platform::GridCell> cellForItem(platform::GridView& grid, const platform::IndexPath& path) override {
        auto cell = grid.dequeueReusableCell("card", path);
        auto card = std::dynamic_pointer_cast<NUVLearnMultipleAssetCollectionViewCellTavix>(cell);
        if (card && path.section >= 1) {
            const auto id = cardsGallerySections[path.section - 1].assets[path.row];
            // The false asks for the picture to be loaded at once, so it is set before the cell is
            // returned rather than arriving later from a queue.
            card->updateWithAssetDetails(assets_[id], false, path);
            // The last row of a section gets a full-width line. In the first section, with three
            // assets, that is row 2, since 2 + 1 == 3.
            card->setHairlineFullLength(path.row + 1 == cardsGallerySections[path.section - 1].assets.size());
        }
        return cell;
    }
    std::shared_ptr<platform::ReusableView> viewForSupplementaryElement(platform::GridView& grid, const std::string& kind,
                                                                        const platform::IndexPath& path) override {
        if (path.section == 0) return grid.dequeueReusableSupplementaryView(kind, "top", path);
        auto view = grid.dequeueReusableSupplementaryView(kind, NUVGuidedLearningSectionHeaderView::ReuseIdentifier, path);
        if (auto header = std::dynamic_pointer_cast<NUVGuidedLearningSectionHeaderView>(view)) {
            const auto& section = cardsGallerySections[path.section - 1];
            header->setShowProgress(true);
            // The same bounds as in measure(), so the texts are set at the width their height was
            // calculated for. The 10000 is spare room, not the height the header ends up with.
            header->setBounds({0, 0, headerWidth(), 10000});
            header->setTexts(section.title, section.description, section.instruction);
            const auto total = static_cast<std::int64_t>(section.assets.size());
            // The fraction is chosen by the first letter of the instruction. "Optional" gives 1.0
            // whatever the count, while "Complete 2 of 3" gives 2 / 3.0, about 0.67. The 3.0 is
            // fixed and matches the three assets of that first section.
            header->setTotalEntityCount(total, section.completed, section.instruction[0] == 'O' ? 1.0 : section.completed / 3.0);
        }
        return view;
    }

    std::optional<platform::Size> sizeForItem(platform::GridView& grid, platform::FlowLayout&, const platform::IndexPath&) override {
        return NUVGuidedLearningSectionLayout::sectionItemSize(idiom(), grid.bounds().width());
    }
    // Besides returning the insets, this passes the current width, the item counts and the header
    // heights to the shared layout. Section 0 returns before that with empty insets.
    std::optional<platform::EdgeInsets> insetForSection(platform::GridView& grid, platform::FlowLayout&, std::size_t section) override {
        if (section == 0) return platform::EdgeInsets{};
        std::vector<std::int64_t> counts;
        // Counts follow the table, without the strip, so index i in the callback below is a table
        // index and goes to measure() unchanged.
        for (const auto& s : cardsGallerySections) counts.push_back(static_cast<std::int64_t>(s.assets.size()));
        NUVGuidedLearningSectionLayout::configureFlowLayout(*layout_, idiom(), grid.bounds().width(), 0, counts,
                                                            [this](std::size_t i) { return measure(i); });
        return NUVGuidedLearningSectionLayout::sectionInsets(idiom(), 0);
    }
    std::optional<double> minimumLineSpacingForSection(platform::GridView&, platform::FlowLayout&, std::size_t) override {
        // On phones the rows touch, and the hairline in the cell is what divides them.
        return idiom().tablet ? NUVGuidedLearningSectionLayout::minimumSpacing(idiom()) : 0;
    }
    std::optional<double> minimumInteritemSpacingForSection(platform::GridView&, platform::FlowLayout&, std::size_t) override {
        return NUVGuidedLearningSectionLayout::minimumSpacing(idiom());
    }
    std::optional<platform::Size> referenceSizeForHeader(platform::GridView& grid, platform::FlowLayout&, std::size_t section) override {
        if (section == 0) return platform::Size{grid.bounds().width(), 24};
        // Takes one off the grid section to get the table index that measure() expects.
        return platform::Size{headerWidth(), measure(section - 1)};
    }

private:
    static NUVGuidedLearningSectionLayout::Idiom idiom() { return NUVGuidedLearningSectionLayout::currentIdiom(); }
    double headerWidth() const { return NUVGuidedLearningSectionLayout::sectionHeaderWidth(idiom(), grid_->bounds().width()); }

    // Returns the height a header needs for the texts of one table entry. A single off-screen
    // header is loaded on first use and refilled for later calls. If it can't be loaded the height
    // is 0.
    double measure(std::size_t listSection) {
        if (!measuring_) measuring_ = NUVGuidedLearningSectionHeaderView::getFromNib();
        if (!measuring_) return 0;
        const auto& section = cardsGallerySections[listSection];
        // The width goes in before the texts and the height calculation, because wrapping depends
        // on it.
        measuring_->setBounds({0, 0, headerWidth(), 10000});
        measuring_->layoutIfNeeded();
        measuring_->setTexts(section.title, section.description, section.instruction);
        measuring_->setShowProgress(true);
        return measuring_->calculateHeight();
    }

    // Creates a metadata record and a user record per fixture and links them. Without a context
    // assets_ stays empty, and the cells still appear but are not filled.
    void fill() {
        const auto& context = learnGalleryContext("LearnCardsGallery");
        if (!context) return;
        for (const auto& fixture : cardsGalleryAssets) {
            auto meta = context->insert<NUVLearnAssetMetaData>();
            meta->setAssetID(fixture.id);
            meta->setTitle(fixture.title);
            meta->setAssetContentType(fixture.type);
            auto user = context->insert<NUVLearnAssetUserData>();
            user->setLearnerID(cardsGalleryLearner);
            user->setAssetID(fixture.id);
            user->setIsDownloaded(fixture.downloaded);
            user->setMetaData(meta);
            assets_[fixture.id] = user;
        }
        (void)context->save();
    }

    std::shared_ptr<NUVGuidedLearningSectionFlowLayout> layout_;
    std::shared_ptr<platform::GridView> grid_;
    std::shared_ptr<NUVGuidedLearningSectionHeaderView> measuring_;
    // Holds the user records for as long as the screen lives. The lookup in cellForItem uses
    // operator[], so an unknown id adds a null entry instead of failing.
    std::map<std::int64_t, std::shared_ptr<NUVLearnAssetUserData>> assets_;
    // Set once the grid has its data source and delegate.
    bool wired_ = false;
};

}  // namespace

void registerLearnCardsGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("learn.cards", [](platform::Window& window) {
        window.setRootViewController(std::make_shared<CardsGalleryHost>());
    });
}

}  // namespace zova
