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
#include "Zova/archive/NUVImageAdditions.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/shortvideo/data/NUVShortVideoEntities.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusRecords.hpp"
#include "Zova/shortvideo/ui/ShortVideoGroups.hpp"
#include "Zova/shortvideo/ui/ShortVideoUiRegistration.hpp"
#include "Zova/shortvideo/ui/ZOVAPlusCell.hpp"
#include "Zova/store/NUVGalleryStore.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

namespace {

constexpr std::int64_t ShortVideoGalleryLearner = 1068;

struct ShortVideoGalleryItem {
    std::int64_t id;
    const char* title;
    std::int64_t views;
    std::uint32_t top, bottom;  // the still's two colours, 0xRRGGBB; 0 and 0: no still
};

const ShortVideoGalleryItem shortVideoGalleryItems[] = {
    {8001, "Greeting in five seconds", 1234, 0x1B4F9C, 0x5FA8F5},
    {8002, "The one-minute till check", 987, 0xB8860B, 0xF2C94C},
    {8003, "Folding a shirt the quick way, every time", 45200, 0x1E8A4C, 0x5CCB8A},
    {8004, "Safety first", 2300000, 0, 0},
};

// A throwaway store of the short-video records in this process's temporary folder.
const std::shared_ptr<platform::ManagedObjectContext>& shortVideoGalleryContext() {
    return galleryStoreContext("ShortVideoGallery", [](platform::ManagedObjectModelBuilder& builder) {
        (void)registerLearnEntities(builder);
        (void)registerShortVideoEntities(builder);
    });
}

// A still of our own: a two-colour sky with a pale ring in the middle, nine wide by sixteen high.
std::shared_ptr<platform::Image> shortVideoGalleryStill(std::uint32_t top, std::uint32_t bottom) {
    constexpr std::uint32_t width = 240, height = 426;
    platform::Data pixels(width * height * 4);
    auto channel = [](std::uint32_t rgb, int shift) { return static_cast<double>((rgb >> shift) & 0xFF); };
    for (std::uint32_t y = 0; y < height; ++y) {
        const double t = static_cast<double>(y) / (height - 1);
        for (std::uint32_t x = 0; x < width; ++x) {
            double rgb[3];
            for (int c = 0; c < 3; ++c) rgb[c] = channel(top, 16 - 8 * c) * (1 - t) + channel(bottom, 16 - 8 * c) * t;
            const double distance = std::hypot(x - width / 2.0, y - height / 2.5);
            if (distance > 44 && distance < 56)
                for (double& v : rgb) v = v * 0.35 + 255 * 0.65;
            auto* pixel = &pixels[(y * width + x) * 4];
            for (int c = 0; c < 3; ++c) pixel[c] = static_cast<std::uint8_t>(std::lround(rgb[c]));
            pixel[3] = 255;
        }
    }
    return platform::Image::withPixels(width, height, std::move(pixels));
}

// A shelf of thumbnails as Discover shows them: stills from the cache, titles, views counts; the
// last one has no still yet.
class ShortVideoGalleryHost : public platform::ViewController, public platform::GridViewDataSource {
public:
    void viewDidLoad() override {
        ViewController::viewDidLoad();
        setTitle(NUVLocalization::sharedLocalizer().localizedValueForKey("VST.ZOVAPLUS.TITLE"));
        view()->setBackgroundColor(platform::SystemColor::systemBackground());
        auto& session = NUVAppSession::sharedSession();
        if (!session.learnerID()) {
            auto details = std::make_shared<NUVLearnerDetails>();
            details->learnerID = ShortVideoGalleryLearner;
            details->preferredLocaleCode = "en_US";
            session.setLearnerDetails(details);
        }
        auto context = shortVideoGalleryContext();
        auto& fetcher = NUVNetworkImageFetcher::sharedInstance();
        for (const auto& item : shortVideoGalleryItems) {
            ZovaPlusEntry entry;
            entry.zovaPlusAsset = context->insert<NUVZovaPlusAsset>();
            entry.zovaPlusAsset->setAssetID(item.id);
            entry.zovaPlusAsset->setTitle(std::string(item.title));
            entry.zovaPlusRating = context->insert<NUVZovaPlusRatings>();
            entry.zovaPlusRating->setViews(item.views);
            auto path = fetcher.imagePathForType(ZOVAPlusCell::ImageType, item.id);
            if (path && (item.top || item.bottom))
                NUVImageAdditions::addImageToCache(shortVideoGalleryStill(item.top, item.bottom), *path, 6);
            entries_.push_back(entry);
        }
        using D = platform::LayoutDimension;
        auto item = platform::LayoutItem::withSize({D::absolute(120), D::estimated(260)});
        platform::LayoutSection section(platform::LayoutGroup::horizontal({D::absolute(120), D::estimated(260)}, {item}));
        section.interGroupSpacing = 10;
        section.contentInsets = {16, 20, 10, 20};
        section.orthogonalScrolling = platform::LayoutSection::OrthogonalScrolling::Continuous;
        auto grid = std::make_shared<platform::GridView>(view()->bounds(), std::make_shared<platform::CompositionalLayout>(section));
        grid->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth | platform::AutoresizingMask::FlexibleHeight);
        grid->registerCellResource(ZOVAPlusCell::ReuseIdentifier, ZOVAPlusCell::LayoutName);
        grid->setDataSource(std::dynamic_pointer_cast<platform::GridViewDataSource>(shared_from_this()));
        view()->addSubview(grid);
        grid_ = grid;
    }

    std::size_t numberOfItems(platform::GridView&, std::size_t) override { return entries_.size(); }
    std::shared_ptr<platform::GridCell> cellForItem(platform::GridView& grid, const platform::IndexPath& path) override {
        auto cell = grid.dequeueReusableCell(ZOVAPlusCell::ReuseIdentifier, path);
        if (auto thumbnail = std::dynamic_pointer_cast<ZOVAPlusCell>(cell)) {
            const auto& entry = entries_[path.item()];
            thumbnail->configure(entry.zovaPlusAsset, entry.zovaPlusRating, entry.zovaPlusUserRating);
        }
        return cell;
    }

private:
    std::vector<ZovaPlusEntry> entries_;
    std::shared_ptr<platform::GridView> grid_;
};

}  // namespace

void registerThumbnailGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("shortvideo.cells", [](platform::Window& window) {
        window.setRootViewController(platform::NavigationController::withRoot(std::make_shared<ShortVideoGalleryHost>()));
    });
}

}  // namespace zova
