/*
 * Fills the screen catalogue with short-video thumbnails and saved-list rows made from four fixed
 * sample videos. Registration only stores factories; when one runs, it may change the text size or
 * appearance of the application and then makes a host controller. The host's viewDidLoad signs a
 * learner in if needed, inserts fresh records and puts the stills into the image cache, and the
 * host then serves as data source and hands the records to the cells. The row host also points the
 * Discover service at a gallery store before any row is configured.
 */
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/store/Model.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/store/PersistentContainer.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/grid/GridViewDataSource.hpp"
#include "Platform/ui/lists/layouts/CompositionalLayout.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/lists/table/ListViewDataSource.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/shortvideo/ui/ShortVideoGalleryLearner.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/discover/data/AssetType.hpp"
#include "Zova/discover/data/DiscoverPersistentService.hpp"
#include "Zova/discover/data/NUVDiscoverEntities.hpp"
#include "Zova/archive/NUVImageAdditions.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/shortvideo/data/NUVShortVideoEntities.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusRecords.hpp"
#include "Zova/shortvideo/ui/ShortVideoGroups.hpp"
#include "Zova/shortvideo/ui/ShortVideoUiRegistration.hpp"
#include "Zova/shortvideo/ui/ZOVAPlusCell.hpp"
#include "Zova/shortvideo/ui/ZovaPlusAssetListCell.hpp"
#include "Zova/store/NUVGalleryStore.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

namespace {

// Takes effect only when nobody is signed in: with a learner in the session,
// ensureShortVideoGalleryLearner returns early and this ID goes unused.
constexpr std::int64_t ShortVideoGalleryLearner = 1068;

// One sample feeds three records and, when marked saved, an entry of the saved list. The colours
// are not stored; they decide whether a still is drawn and how it looks.
struct ShortVideoGalleryItem {
    std::int64_t id;
    const char* title;
    std::int64_t views;
    std::uint32_t top, bottom;  // the still's two colours, 0xRRGGBB; 0 and 0: no still
    // Goes to the learner's own rating record, which drives the thumbnail's dimming and replay
    // symbol.
    bool viewed;
    // The saved list's row: minutes, completed, saved.
    std::int64_t minutes;
    bool completed;
    bool saved;
};

const ShortVideoGalleryItem shortVideoGalleryItems[] = {
    {8001, "Greeting in five seconds", 1234, 0x1B4F9C, 0x5FA8F5, false, 5, true, true},
    {8002, "The one-minute till check", 987, 0xB8860B, 0xF2C94C, true, 1, false, true},
    {8003, "Folding a shirt the quick way, every time", 45200, 0x1E8A4C, 0x5CCB8A, true, 0, false, false},
    {8004, "Safety first", 2300000, 0, 0, false, 12, false, false},
};

// The saved list's picture kind (the thumbnail's is the still).
constexpr std::int64_t ShortVideoGalleryRowImageType = ZovaPlusAssetListCell::ImageType;

// A throwaway store of the short-video records in this process's temporary folder.
const std::shared_ptr<platform::ManagedObjectContext>& shortVideoGalleryContext() {
    return galleryStoreContext("ShortVideoGallery", [](platform::ManagedObjectModelBuilder& builder) {
        (void)registerLearnEntities(builder);
        (void)registerShortVideoEntities(builder);
    });
}

// A still of our own: a two-colour sky with a pale ring in the middle, nine wide by sixteen high.
std::shared_ptr<platform::Image> shortVideoGalleryStill(std::uint32_t top, std::uint32_t bottom) {
    // The height is 240 * 16 / 9, about 426.7, cut to a whole pixel. At four bytes a pixel the
    // buffer takes 408,960 bytes.
    constexpr std::uint32_t width = 240, height = 426;
    platform::Data pixels(width * height * 4);
    // Takes one 8-bit part out of 0xRRGGBB; the shifts 16, 8 and 0 that 16 - 8 * c gives below
    // pick red, green and blue. For 0x1B4F9C the red part is 0x1B, or 27.
    auto channel = [](std::uint32_t rgb, int shift) { return static_cast<double>((rgb >> shift) & 0xFF); };
    for (std::uint32_t y = 0; y < height; ++y) {
        // Runs from 0 in the first row to exactly 1 in the last, hence height - 1: dividing by
        // height would stop short of the bottom colour.
        const double t = static_cast<double>(y) / (height - 1);
        for (std::uint32_t x = 0; x < width; ++x) {
            double rgb[3];
            // A straight blend of each channel. In the first sample red goes from 27 at the top to
            // 95 at the bottom, so it is about 61 halfway down.
            for (int c = 0; c < 3; ++c) rgb[c] = channel(top, 16 - 8 * c) * (1 - t) + channel(bottom, 16 - 8 * c) * t;
            // Dividing by a double makes the subtraction a floating-point one, so pixels left of
            // or above the centre give negative differences instead of wrapped unsigned values.
            // The centre lies at (120, 170.4), somewhat above half the height.
            const double distance = std::hypot(x - width / 2.0, y - height / 2.5);
            // The ring is twelve pixels thick. Each channel keeps 35 percent of its value and gets
            // 65 percent of white, so 27 becomes about 175.
            if (distance > 44 && distance < 56)
                for (double& v : rgb) v = v * 0.35 + 255 * 0.65;
            // Rows follow one another from the top, each pixel as red, green, blue and an opaque
            // alpha. Both mixes stay between 0 and 255, so the rounded value fits its byte.
            auto* pixel = &pixels[(y * width + x) * 4];
            for (int c = 0; c < 3; ++c) pixel[c] = static_cast<std::uint8_t>(std::lround(rgb[c]));
            pixel[3] = 255;
        }
    }
    return platform::Image::withPixels(width, height, std::move(pixels));
}

// The gallery's short videos with their stills (both kinds) in the cache; the last one has none.
std::vector<ZovaPlusEntry> shortVideoGalleryEntries() {
    ensureShortVideoGalleryLearner(ShortVideoGalleryLearner);
    auto context = shortVideoGalleryContext();
    auto& fetcher = NUVNetworkImageFetcher::sharedInstance();
    std::vector<ZovaPlusEntry> entries;
    for (const auto& item : shortVideoGalleryItems) {
        ZovaPlusEntry entry;
        // The hosts pass these records straight to the cells without a lookup, so the principal
        // IDs and the learner ID stay unset. Each call inserts three new records per sample and
        // does not search for those of an earlier screen.
        entry.zovaPlusAsset = context->insert<NUVZovaPlusAsset>();
        entry.zovaPlusAsset->setAssetID(item.id);
        entry.zovaPlusAsset->setTitle(std::string(item.title));
        entry.zovaPlusAsset->setTimeOnTask(item.minutes);
        entry.zovaPlusAsset->setIsCompleted(item.completed);
        entry.zovaPlusRating = context->insert<NUVZovaPlusRatings>();
        entry.zovaPlusRating->setViews(item.views);
        entry.zovaPlusUserRating = context->insert<NUVZovaPlusUserRatings>();
        entry.zovaPlusUserRating->setViewed(item.viewed);
        // Both colours must be 0 to go without a still; black on one side alone still draws one.
        // The last sample also has no static image URL, so with nothing cached its thumbnail keeps
        // the grey background and starts no fetch.
        if (item.top || item.bottom) {
            auto still = shortVideoGalleryStill(item.top, item.bottom);
            // The still is cached once for each cell's image kind. The 6 has to match the cache
            // number that ZOVAPlusCell uses for its lookup. A kind for which the fetcher gives no
            // path is skipped.
            for (auto kind : {ZOVAPlusCell::ImageType, ShortVideoGalleryRowImageType})
                if (auto path = fetcher.imagePathForType(kind, item.id)) NUVImageAdditions::addImageToCache(still, *path, 6);
        }
        entries.push_back(entry);
    }
    return entries;
}

// Thumbnails as Discover's shelf shows them (one scrolling row, 120 wide), or as the see-all grid
// does (two columns): stills from the cache, titles, views counts, watched ones dimmed with the
// replay symbol, one without a still yet.
class ShortVideoGalleryHost : public platform::ViewController, public platform::GridViewDataSource {
public:
    // True gives the shelf and false the two-column grid; the flag is read once, in viewDidLoad.
    explicit ShortVideoGalleryHost(bool shelf) : shelf_(shelf) {}

    void viewDidLoad() override {
        ViewController::viewDidLoad();
        setTitle(NUVLocalization::sharedLocalizer().localizedValueForKey("VST.ZOVAPLUS.TITLE"));
        view()->setBackgroundColor(platform::SystemColor::systemBackground());
        // Filled before the grid gets its data source, because the item count and the cells come
        // from this list. It does not change afterwards, so an index path stays a valid index.
        entries_ = shortVideoGalleryEntries();
        using D = platform::LayoutDimension;
        // Exactly one of the two branches fills this, so the dereference after them is always
        // valid.
        std::optional<platform::LayoutSection> made;
        if (shelf_) {
            // The height of 260 is an estimate that the cell's own constraints replace: at 120
            // wide the still takes about 213, and the title comes under it.
            auto item = platform::LayoutItem::withSize({D::absolute(120), D::estimated(260)});
            platform::LayoutSection section(platform::LayoutGroup::horizontal({D::absolute(120), D::estimated(260)}, {item}));
            section.orthogonalScrolling = platform::LayoutSection::OrthogonalScrolling::Continuous;
            made = section;
        } else {
            auto item = platform::LayoutItem::withSize({D::fractionalWidth(1), D::estimated(1)});
            // The 2 is the number of items across, which is why the item's full fractional width
            // does not end in a single column.
            auto group = platform::LayoutGroup::horizontal({D::fractionalWidth(1), D::estimated(1)}, item, 2);
            group.interItemSpacing = 10;
            made = platform::LayoutSection(group);
        }
        auto section = *made;
        // On the shelf each group is one thumbnail, so this is the gap between thumbnails; in the
        // grid a group is a row, so it is the gap between rows.
        section.interGroupSpacing = 10;
        section.contentInsets = {16, 20, 10, 20};
        auto grid = std::make_shared<platform::GridView>(view()->bounds(), std::make_shared<platform::CompositionalLayout>(section));
        grid->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth | platform::AutoresizingMask::FlexibleHeight);
        // The layout must already be registered under this name; registerShortVideoUiScreens does
        // that before it adds the catalogue entries.
        grid->registerCellResource(ZOVAPlusCell::ReuseIdentifier, ZOVAPlusCell::LayoutName);
        // shared_from_this needs a host that a shared_ptr owns, which make_shared in the
        // registration below provides.
        grid->setDataSource(std::dynamic_pointer_cast<platform::GridViewDataSource>(shared_from_this()));
        view()->addSubview(grid);
        grid_ = grid;
    }

    std::size_t numberOfItems(platform::GridView&, std::size_t) override { return entries_.size(); }
    std::shared_ptr<platform::GridCell> cellForItem(platform::GridView& grid, const platform::IndexPath& path) override {
        auto cell = grid.dequeueReusableCell(ZOVAPlusCell::ReuseIdentifier, path);
        // A cell of another class fails the cast and is returned unconfigured.
        if (auto thumbnail = std::dynamic_pointer_cast<ZOVAPlusCell>(cell)) {
            const auto& entry = entries_[path.item()];
            thumbnail->configure(entry.zovaPlusAsset, entry.zovaPlusRating, entry.zovaPlusUserRating);
        }
        return cell;
    }

private:
    bool shelf_;
    std::vector<ZovaPlusEntry> entries_;
    std::shared_ptr<platform::GridView> grid_;
};

// The learner's saved list behind the rows: the row reads the saved mark from it.
NUVPersistentStore& shortVideoRowGalleryStore() {
    // Built on first use and kept for the life of the process, because the Discover service
    // receives a bare pointer to it. The entities go into the builder before the store is made
    // from it.
    static std::unique_ptr<NUVPersistentStore> store = [] {
        auto builder = NUVPersistentStore::newModelBuilder();
        (void)registerStoreEntities(builder);
        (void)registerDiscoverEntities(builder);
        return std::make_unique<NUVPersistentStore>(builder);
    }();
    return *store;
}

// The saved list's rows of the same videos: time lines, completed and saved marks.
class ShortVideoRowGalleryHost : public platform::ViewController, public platform::ListViewDataSource {
public:
    void viewDidLoad() override {
        ViewController::viewDidLoad();
        setTitle(NUVLocalization::sharedLocalizer().localizedValueForKey("VST.SAVED.TITLE"));
        entries_ = shortVideoGalleryEntries();
        // Comes before saveAsset and before the first row is configured, so that the sample saves
        // land in the gallery's store and the rows find them there.
        DiscoverPersistentService::useStore(&shortVideoRowGalleryStore());
        // Two samples are marked saved, so 8001 and 8002 get an entry and the other two rows have
        // none.
        std::vector<SavedAsset> saved;
        for (const auto& item : shortVideoGalleryItems)
            if (item.saved) saved.push_back(SavedAsset{AssetType::ZovaPlus, item.id, 0, 1000});
        DiscoverPersistentService::saveAsset(saved);
        auto list = std::make_shared<platform::ListView>(view()->bounds(), platform::ListView::Style::Plain);
        list->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth | platform::AutoresizingMask::FlexibleHeight);
        // Rows take their height from their content, which the accessibility variant needs for its
        // larger text.
        list->setRowHeight(platform::ListView::AutomaticDimension);
        ZovaPlusAssetListCell::registerIn(*list);
        list->setDataSource(std::dynamic_pointer_cast<platform::ListViewDataSource>(shared_from_this()));
        view()->addSubview(list);
        list_ = list;
    }

    std::size_t numberOfRows(platform::ListView&, std::size_t) override { return entries_.size(); }
    std::shared_ptr<platform::ListCell> cellForRow(platform::ListView& list, const platform::IndexPath& path) override {
        auto cell = list.dequeueReusableCell(ZovaPlusAssetListCell::ReuseIdentifier, path);
        // A row gets the asset alone; the entry's counters and the learner's rating are not passed
        // on.
        if (auto row = std::dynamic_pointer_cast<ZovaPlusAssetListCell>(cell)) row->configure(entries_[path.row].zovaPlusAsset);
        return cell;
    }

private:
    std::vector<ZovaPlusEntry> entries_;
    std::shared_ptr<platform::ListView> list_;
};

// The variants change the application's profile before the screen is made.
template <class Make>
platform::ScreenCatalogue::Factory shortVideoGalleryScreen(Make make, std::optional<platform::ContentSizeCategory> category = std::nullopt,
                                                           std::optional<platform::UserInterfaceStyle> style = std::nullopt) {
    // Captured by copy, since the factory runs after this function has returned. An omitted
    // category or style leaves that part of the current profile alone, so a plain entry shows
    // whatever is in force.
    return [make, category, style](platform::Window& window) {
        if (auto app = platform::Application::shared()) {
            auto profile = app->profile();
            if (category) profile.contentSizeCategory = *category;
            if (style) profile.appearance = *style;
            app->applyProfile(profile);
        }
        // The host is made here and not at registration, so each opening gets a new controller.
        window.setRootViewController(platform::NavigationController::withRoot(make()));
    };
}

}  // namespace

// Seven entries share three makers: the shelf has one form, while the thumbnails and the rows each
// have a plain, a dark and a large-text one.
void registerThumbnailGallery(platform::ScreenCatalogue& catalogue) {
    using Category = platform::ContentSizeCategory;
    auto shelf = [] { return std::make_shared<ShortVideoGalleryHost>(true); };
    auto thumbnails = [] { return std::make_shared<ShortVideoGalleryHost>(false); };
    auto rows = [] { return std::make_shared<ShortVideoRowGalleryHost>(); };
    catalogue.registerScreen("shortvideo.cells", shortVideoGalleryScreen(shelf));
    catalogue.registerScreen("shortvideo.thumbnail", shortVideoGalleryScreen(thumbnails));
    catalogue.registerScreen("shortvideo.thumbnail.dark", shortVideoGalleryScreen(thumbnails, std::nullopt, platform::UserInterfaceStyle::Dark));
    // This size lies above AccessibilityLarge, so the cell stacks the play symbol over the count
    // and moves a visible replay symbol to the top.
    catalogue.registerScreen("shortvideo.thumbnail.accessibility", shortVideoGalleryScreen(thumbnails, Category::AccessibilityExtraExtraLarge));
    catalogue.registerScreen("shortvideo.listRow", shortVideoGalleryScreen(rows));
    catalogue.registerScreen("shortvideo.listRow.dark", shortVideoGalleryScreen(rows, std::nullopt, platform::UserInterfaceStyle::Dark));
    catalogue.registerScreen("shortvideo.listRow.accessibility", shortVideoGalleryScreen(rows, Category::AccessibilityExtraLarge));
}

}  // namespace zova
