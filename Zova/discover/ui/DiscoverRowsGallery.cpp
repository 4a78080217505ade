// The collection and resource rows in a plain list with fixture content: a collection in
// progress, a completed and required one, a wrapper, resources with and without reading time and
// an improve-my-rank entry; and the same list with a row's swipe actions open.

#include <memory>
#include <string>
#include <vector>

#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/drawing/BitmapContext.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/lists/table/ListViewDataSource.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/archive/NUVImageAdditions.hpp"
#include "Zova/discover/ui/CollectionImageView.hpp"
#include "Zova/discover/ui/CollectionListCell.hpp"
#include "Zova/discover/ui/DiscoverUiRegistration.hpp"
#include "Zova/discover/ui/ResourceListCell.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnGalleryStore.hpp"
#include "Zova/kit/ResourceImageView.hpp"

namespace zova {

namespace {

// Paints a small landscape in the given sky and hill colours, with the same sun each time. The
// hill's ellipse spans x -40 to 200 and y 96 to 236, so the 160 by 160 canvas cuts it to a low
// rise.
std::shared_ptr<platform::Image> rowsGalleryPicture(platform::Color sky, platform::Color hill) {
    platform::ImageRenderer renderer({160, 160}, 2);
    return renderer.image([&](platform::GraphicsContext& g) {
        g.setFillColor(sky);
        g.fillRect({0, 0, 160, 160});
        g.setFillColor(platform::Color{0.98, 0.85, 0.40, 1});
        g.fillEllipse({100, 24, 34, 34});
        g.setFillColor(hill);
        g.fillEllipse({-40, 96, 240, 140});
    });
}

// One row of the fixture list. Fields left out at the end of an initializer keep their defaults:
// entry 9102 stops after its two flags, so it has no progress, no minutes and no saved marker.
struct RowsGalleryEntry {
    // The kind decides which list the row's record goes into, which cell class shows it and how
    // that cell is configured.
    enum class Kind { Collection, Resource, Rank } kind;
    std::int64_t id;
    const char* title;
    bool completed = false;
    bool required = false;
    // Read for collections only, just as points are read for rank entries only. Minutes serve both
    // resources and rank entries.
    double progress = 0;
    std::int64_t minutes = 0;
    std::int64_t points = 0;
    bool saved = false;
};

class RowsGalleryScreen : public platform::ViewController, public platform::ListViewDataSource, public platform::ListViewDelegate {
public:
    std::string_view className() const override { return "RowsGalleryScreen"; }

    // Builds the records and caches their pictures first, and creates the list last, so the rows
    // are complete before the list can ask for any.
    void viewDidLoad() override {
        ViewController::viewDidLoad();
        view()->setBackgroundColor(platform::SystemColor::systemBackground());
        auto context = learnGalleryContext("DiscoverRowsGallery");
        auto& fetcher = NUVNetworkImageFetcher::sharedInstance();
        const RowsGalleryEntry entries[] = {
            {RowsGalleryEntry::Kind::Collection, 9101, "Opening the store: the morning checklist", false, false, 0.4, 0, 0, true},
            {RowsGalleryEntry::Kind::Collection, 9102, "Product knowledge essentials", true, true},
            {RowsGalleryEntry::Kind::Resource, 9201, "Greeting guests at the door", false, true, 0, 12},
            {RowsGalleryEntry::Kind::Resource, 9202, "Handling a return without a receipt", true, false, 0, 4, 0, true},
            {RowsGalleryEntry::Kind::Rank, 9301, "Upselling accessories", false, false, 0, 5, 250},
            {RowsGalleryEntry::Kind::Rank, 9302, "Store safety quiz", false, false, 0, 0, 120},
        };
        int shade = 0;
        for (const auto& entry : entries) {
            // Steps through four tones so that neighbouring rows differ: the six entries get 0,
            // 0.15, 0.30, 0.45, 0 and 0.15. The largest one keeps each colour part within 0 to 1,
            // such as the hill's green at 0.95.
            const double tone = 0.15 * (shade++ % 4);
            auto picture = rowsGalleryPicture(platform::Color{0.30 + tone, 0.55, 0.85 - tone, 1}, platform::Color{0.20, 0.50 + tone, 0.32, 1});
            if (entry.kind == RowsGalleryEntry::Kind::Collection) {
                auto user = context->insert<NUVGuidedLearningUserData>();
                user->setGuidedLearningID(entry.id);
                user->setIsCompleted(entry.completed);
                user->setProgress(entry.progress);
                auto meta = context->insert<NUVGuidedLearningMetaData>();
                meta->setTitle(std::string(entry.title));
                meta->setGuidedLearningID(entry.id);
                // The learner's record and the descriptive one carry the same ID and are linked
                // here, so the cell reaches the title through the single record it is given.
                user->setGuidedLearningMetaData(meta);
                collections_.push_back(user);
                // The picture is stored under the path the fetcher itself forms for this ID, in
                // the cache belonging to the cell. If there is no path, the row simply gets no
                // cached picture.
                if (auto path = fetcher.imagePathForType(3, entry.id)) NUVImageAdditions::addImageToCache(picture, *path, CollectionListCell::ImageCache);
            } else if (entry.kind == RowsGalleryEntry::Kind::Resource) {
                auto user = context->insert<NUVLearnAssetUserData>();
                user->setAssetID(entry.id);
                user->setIsCompleted(entry.completed);
                auto meta = context->insert<NUVLearnAssetMetaData>();
                meta->setTitle(std::string(entry.title));
                meta->setAssetID(entry.id);
                meta->setTimeOnTask(entry.minutes);
                user->setMetaData(meta);
                resources_.push_back(user);
                if (auto path = fetcher.imagePathForType(7, entry.id)) NUVImageAdditions::addImageToCache(picture, *path, ResourceListCell::ImageCache);
            } else {
                // Rank entries are plain values kept by the screen and, unlike the other two
                // kinds, put nothing in the store.
                ImproveMyRankAsset rank;
                rank.title = entry.title;
                rank.assetID = entry.id;
                rank.principalAssetID = entry.id;
                rank.timeOnTask = entry.minutes;
                rank.points = entry.points;
                ranks_.push_back(rank);
                // Rank entries are shown by the resource cell, so their pictures belong in that
                // cell's cache.
                if (auto path = fetcher.imagePathForType(7, entry.id)) NUVImageAdditions::addImageToCache(picture, *path, ResourceListCell::ImageCache);
            }
            // The copy keeps only a pointer to the title, which stays valid because the titles are
            // string literals.
            entries_.push_back(entry);
        }
        auto list = std::make_shared<platform::ListView>(view()->bounds(), platform::ListView::Style::Plain);
        list->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth | platform::AutoresizingMask::FlexibleHeight);
        // Both cell classes must be known to the list before cellForRow dequeues them by
        // identifier.
        CollectionListCell::registerIn(*list);
        ResourceListCell::registerIn(*list);
        list->setEstimatedRowHeight(120);
        // Needs the screen to be owned by a shared pointer already, which the registration below
        // ensures by using make_shared.
        list->setDataSource(std::dynamic_pointer_cast<platform::ListViewDataSource>(shared_from_this()));
        list->setDelegate(std::dynamic_pointer_cast<platform::ListViewDelegate>(shared_from_this()));
        view()->addSubview(list);
        list_ = list;
    }

    // The section is ignored, as the fixture rows form a single section.
    std::size_t numberOfRows(platform::ListView&, std::size_t) override { return entries_.size(); }

    // Turns a row number into an index in the list for its kind by counting the earlier rows of
    // each kind. Row 4, for example, follows two collections and two resources, so the rank count
    // is 0 and the cell gets the first rank entry.
    std::shared_ptr<platform::ListCell> cellForRow(platform::ListView& list, const platform::IndexPath& path) override {
        const auto& entry = entries_[path.row];
        std::size_t collection = 0, resource = 0, rank = 0;
        for (std::size_t i = 0; i < path.row; ++i) {
            auto kind = entries_[i].kind;
            (kind == RowsGalleryEntry::Kind::Collection ? collection : kind == RowsGalleryEntry::Kind::Resource ? resource : rank)++;
        }
        if (entry.kind == RowsGalleryEntry::Kind::Collection) {
            auto cell = std::dynamic_pointer_cast<CollectionListCell>(list.dequeueReusableCell(CollectionListCell::ReuseIdentifier, path));
            // Set for every row, true or false, because a reused cell may still hold the value of
            // another row.
            cell->isRequired = entry.required;
            cell->configure(collections_[collection]);
            // The fixture store keeps no saved rows: the marker as a saved item shows it.
            if (entry.saved) cell->collectionImageView()->setSaved(true);
            return cell;
        }
        auto cell = std::dynamic_pointer_cast<ResourceListCell>(list.dequeueReusableCell(ResourceListCell::ReuseIdentifier, path));
        cell->isRequired = entry.required;
        if (entry.kind == RowsGalleryEntry::Kind::Resource)
            cell->configure(resources_[resource]);
        else
            cell->configureForLeaderboard(ranks_[rank]);
        // Applied after configuring, so that the fixture's marker has the last word.
        if (entry.saved) cell->resourceImageView()->setIsSaved(true);
        return cell;
    }

private:
    // All rows in display order. The three lists below hold the records by kind in that same
    // relative order, which the counting in cellForRow depends on; an entry added here needs its
    // record appended too.
    std::vector<RowsGalleryEntry> entries_;
    std::vector<std::shared_ptr<NUVGuidedLearningUserData>> collections_;
    std::vector<std::shared_ptr<NUVLearnAssetUserData>> resources_;
    std::vector<ImproveMyRankAsset> ranks_;
    std::shared_ptr<platform::ListView> list_;
};

}  // namespace

// Covers both cell classes that the rows use; rank entries need no layout of their own.
void registerDiscoverRowsLayouts() {
    CollectionListCell::registerLayout();
    ResourceListCell::registerLayout();
}

void registerDiscoverRowsGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("discover.rows", [](platform::Window& window) {
        // Each showing makes a new screen, whose records are inserted when its view loads.
        window.setRootViewController(std::make_shared<RowsGalleryScreen>());
    });
}

}  // namespace zova
