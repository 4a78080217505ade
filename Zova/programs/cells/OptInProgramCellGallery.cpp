#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/store/Model.hpp"
#include "Platform/foundation/FileIO.hpp"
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
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramEntities.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/cells/OptInProgramCell.hpp"
#include "Zova/programs/cells/ProgramCellsRegistration.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVImageType.hpp"
#include "Zova/store/NUVGalleryStore.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

namespace {

constexpr std::int64_t OptInGalleryLearner = 1068;

struct OptInGalleryProgram {
    std::int64_t levelID;
    const char* title;
    std::uint32_t colour;  // the level badge's, 0xRRGGBB; 0: no picture
};

const OptInGalleryProgram optInGalleryPrograms[] = {
    {9001, "Store leaders", 0xF2C94C},
    {9002, "Customer care champions: the advanced track", 0x5CCB8A},
    {9003, "New starters", 0},
};

const std::shared_ptr<platform::ManagedObjectContext>& optInGalleryContext() {
    return galleryStoreContext("OptInProgramGallery", [](platform::ManagedObjectModelBuilder& builder) {
        (void)registerLearnEntities(builder);
        (void)registerProgramEntities(builder);
    });
}

// A level badge of our own: a filled disc with a lighter star-like ring on a clear ground.
std::shared_ptr<platform::Image> optInGalleryBadge(std::uint32_t colour) {
    constexpr std::uint32_t side = 168;
    platform::Data pixels(side * side * 4, 0);
    for (std::uint32_t y = 0; y < side; ++y)
        for (std::uint32_t x = 0; x < side; ++x) {
            const double dx = x - side / 2.0, dy = y - side / 2.0;
            const double distance = std::hypot(dx, dy);
            const double edge = 70 + 8 * std::cos(5 * std::atan2(dy, dx));
            if (distance > edge) continue;
            const double light = distance > edge - 12 ? 0.45 : 0;
            auto* pixel = &pixels[(y * side + x) * 4];
            for (int c = 0; c < 3; ++c) {
                const double v = static_cast<double>((colour >> (16 - 8 * c)) & 0xFF);
                pixel[c] = static_cast<std::uint8_t>(std::lround(v * (1 - light) + 255 * light));
            }
            pixel[3] = 255;
        }
    return platform::Image::withPixels(side, side, std::move(pixels));
}

// Discover's programs shelf: cards side by side, their level pictures already on disk.
class OptInGalleryHost : public platform::ViewController, public platform::GridViewDataSource {
public:
    void viewDidLoad() override {
        ViewController::viewDidLoad();
        setTitle(NUVLocalization::sharedLocalizer().localizedValueForKey("VST.PROGRAMS.TITLE"));
        view()->setBackgroundColor(platform::SystemColor::systemBackground());
        auto& session = NUVAppSession::sharedSession();
        if (!session.learnerID()) {
            auto details = std::make_shared<NUVLearnerDetails>();
            details->learnerID = OptInGalleryLearner;
            details->preferredLocaleCode = "en_US";
            session.setLearnerDetails(details);
        }
        auto context = optInGalleryContext();
        auto& fetcher = NUVNetworkImageFetcher::sharedInstance();
        for (const auto& made : optInGalleryPrograms) {
            auto program = context->insert<NUVProgram>();
            program->setTitle(std::string(made.title));
            auto level = context->insert<NUVProgramLevel>();
            level->setLevelID(made.levelID);
            program->setCurrentLevel(level);
            // The card reads its picture from the file only.
            auto path = fetcher.imagePathForType(NUVImageTypeProgramLevel, made.levelID);
            if (made.colour && path)
                if (auto png = optInGalleryBadge(made.colour)->pngData()) (void)platform::writeFileAtomically(*path, *png);
            programs_.push_back(program);
        }
        using D = platform::LayoutDimension;
        const double width = view()->traitCollection().horizontalSizeClass == platform::SizeClass::Regular ? 385 : 322;
        auto item = platform::LayoutItem::withSize({D::fractionalWidth(1), D::fractionalHeight(1)});
        platform::LayoutSection section(platform::LayoutGroup::horizontal({D::absolute(width), D::absolute(120)}, {item}));
        section.interGroupSpacing = 10;
        section.contentInsets = {16, 20, 10, 20};
        section.orthogonalScrolling = platform::LayoutSection::OrthogonalScrolling::Continuous;
        auto grid = std::make_shared<platform::GridView>(view()->bounds(), std::make_shared<platform::CompositionalLayout>(section));
        grid->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth | platform::AutoresizingMask::FlexibleHeight);
        grid->registerCellResource(OptInProgramCell::ReuseIdentifier, OptInProgramCell::LayoutName);
        grid->setDataSource(std::dynamic_pointer_cast<platform::GridViewDataSource>(shared_from_this()));
        view()->addSubview(grid);
        grid_ = grid;
    }

    std::size_t numberOfItems(platform::GridView&, std::size_t) override { return programs_.size(); }
    std::shared_ptr<platform::GridCell> cellForItem(platform::GridView& grid, const platform::IndexPath& path) override {
        auto cell = grid.dequeueReusableCell(OptInProgramCell::ReuseIdentifier, path);
        if (auto card = std::dynamic_pointer_cast<OptInProgramCell>(cell)) card->configureWithProgram(programs_[path.item()]);
        return cell;
    }

private:
    std::vector<std::shared_ptr<NUVProgram>> programs_;
    std::shared_ptr<platform::GridView> grid_;
};

}  // namespace

void registerOptInProgramGallery(platform::ScreenCatalogue& catalogue) {
    OptInProgramCell::registerLayout();
    catalogue.registerScreen("programs.optin", [](platform::Window& window) {
        window.setRootViewController(platform::NavigationController::withRoot(std::make_shared<OptInGalleryHost>()));
    });
}

}  // namespace zova
