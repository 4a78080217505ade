/*
 * Shows two shelves of collection wrappers with their title headers and footer backgrounds, on
 * sample records made on the spot. When the host's view loads, it makes sure a learner is signed
 * in, inserts the records into a gallery store context, caches drawn portraits for those that have
 * one, and then creates the grid. The grid reads its counts, cells, headers and footers from the
 * host, which answers from shelves_. The compositional layout decides sizes and spacing by size
 * class. The layouts of the header and the wrapper cell are registered by a separate function,
 * which has to run before the grid makes these views.
 */
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/store/ManagedObjectContext.hpp"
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
#include "Zova/discover/ui/CollectionWrapperCell.hpp"
#include "Zova/discover/ui/DiscoverUiRegistration.hpp"
#include "Zova/discover/ui/FooterBackgroundSupplementaryView.hpp"
#include "Zova/discover/ui/TitleSupplementaryView.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnGalleryStore.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVImageType.hpp"

namespace zova {

namespace {

constexpr std::int64_t HeaderGalleryLearner = 1068;
// The two kinds tie three places together: the boundary items in makeLayout, the registrations in
// viewDidLoad and the choice in viewForSupplementaryElement. They must be the same strings in all
// three.
constexpr const char* HeaderGalleryHeaderKind = "section-header-element-kind";
constexpr const char* HeaderGalleryFooterKind = "section-footer-element-kind";

// Describes one sample wrapper. An empty title leaves the record's title unset, and picture false
// leaves its portrait out of the cache, in which case the two colours are not used.
struct HeaderGalleryWrapper {
    std::int64_t id;
    std::optional<const char*> title;
    bool picture;
    std::uint32_t top, bottom;  // the portrait's two colours, 0xRRGGBB
};

// Two shelves: wrappers with their portraits cached, then ones with a missing picture or title.
const std::vector<HeaderGalleryWrapper> headerGalleryShelves[] = {
    {{7001, "Leading through change", true, 0x2E5C8A, 0x9CC3E6},
     {7002, "Coaching conversations that stick with your team", true, 0x7A3E65, 0xE3A6C8},
     {7003, "Store opening", true, 0x3D6B45, 0xA9D8A8}},
    {{7011, "Safety essentials", false, 0, 0}, {7012, std::nullopt, true, 0x8A5A2E, 0xF0C48E}},
};

// The catalogue runs without a learner; the image fetcher's paths need one with a locale.
void headerGallerySignIn() {
    auto& session = NUVAppSession::sharedSession();
    // A learner who is already signed in is left as is; the sample one is set just when there is
    // none.
    if (session.learnerID()) return;
    auto details = std::make_shared<NUVLearnerDetails>();
    details->learnerID = HeaderGalleryLearner;
    details->preferredLocaleCode = "en_US";
    session.setLearnerDetails(details);
}

// A portrait of our own: a sky of two colours, a pale sun and a darker hill.
std::shared_ptr<platform::Image> headerGalleryPortrait(std::uint32_t top, std::uint32_t bottom) {
    constexpr std::uint32_t width = 400, height = 500;
    // Four bytes a pixel, row after row, in the order red, green, blue, alpha: 400 x 500 x 4 =
    // 800000 bytes.
    platform::Data pixels(width * height * 4);
    // Picks one colour byte out of 0xRRGGBB. The shift 16 - 8 * c below gives 16, 8 and 0, so
    // 0x2E5C8A splits into 46, 92 and 138.
    auto channel = [](std::uint32_t rgb, int shift) { return static_cast<double>((rgb >> shift) & 0xFF); };
    for (std::uint32_t y = 0; y < height; ++y) {
        // Divided by height - 1 so that t is exactly 0 in the first row and 1 in the last, and
        // both colours are reached in full.
        const double t = static_cast<double>(y) / (height - 1);
        for (std::uint32_t x = 0; x < width; ++x) {
            double rgb[3];
            for (int c = 0; c < 3; ++c) rgb[c] = channel(top, 16 - 8 * c) * (1 - t) + channel(bottom, 16 - 8 * c) * t;
            const double dx = x - 280.0, dy = y - 160.0;
            // Inside a circle of radius 56 around (280, 160) the sky is mixed with 70 percent
            // white: a channel of 105 becomes 31.5 + 178.5 = 210.
            if (dx * dx + dy * dy < 56.0 * 56.0)
                for (double& v : rgb) v = v * 0.3 + 255 * 0.7;
            // The hill's edge swings between y 320 (near x 126) and y 440 (near x 377). The sun
            // ends at y 216, so the two do not overlap.
            const double hill = 380 - 60 * std::sin(x / 80.0);
            if (y > hill)
                for (double& v : rgb) v *= 0.55;
            auto* pixel = &pixels[(y * width + x) * 4];
            // The mixes stay between their two ends and the hill only darkens, so the values
            // remain within 0 to 255 and the cast does not wrap.
            for (int c = 0; c < 3; ++c) pixel[c] = static_cast<std::uint8_t>(std::lround(rgb[c]));
            pixel[3] = 255;
        }
    }
    return platform::Image::withPixels(width, height, std::move(pixels));
}

// The shelves as Discover lays them out: a title header (See All on the first), wrapper cells
// side by side, and the footer background with its hairline under the first shelf.
class DiscoverHeaderGalleryHost : public platform::ViewController, public platform::GridViewDataSource {
public:
    void viewDidLoad() override {
        ViewController::viewDidLoad();
        setTitle(NUVLocalization::sharedLocalizer().localizedValueForKey("VST.COLLECTIONS.TITLE"));
        view()->setBackgroundColor(platform::SystemColor::systemBackground());
        // Has to come before the loop, which asks the fetcher for image paths.
        headerGallerySignIn();
        auto context = learnGalleryContext("DiscoverHeaderGallery");
        auto& fetcher = NUVNetworkImageFetcher::sharedInstance();
        for (const auto& shelf : headerGalleryShelves) {
            auto& rows = shelves_.emplace_back();
            for (const auto& made : shelf) {
                auto wrapper = context->insert<NUVGuidedLearningUserData>();
                wrapper->setGuidedLearningID(made.id);
                auto metadata = context->insert<NUVGuidedLearningMetaData>();
                // Metadata is attached even without a title, so 7012 shows a wrapper that has
                // metadata but no title in it.
                if (made.title) metadata->setTitle(std::string(*made.title));
                wrapper->setGuidedLearningMetaData(metadata);
                auto path = fetcher.imagePathForType(NUVImageTypeCollectionCategory, made.id);
                // Stored under the fetcher's own path for this wrapper's id and image type.
                // Without a path nothing is cached, and the wrapper is still added to its shelf.
                if (made.picture && path) NUVImageAdditions::addImageToCache(headerGalleryPortrait(made.top, made.bottom), *path, 2);
                rows.push_back(wrapper);
            }
        }
        // Created after shelves_ is filled, since the grid takes its counts from there. The
        // resizing mask keeps it filling the view when the bounds change after loading.
        auto grid = std::make_shared<platform::GridView>(view()->bounds(), makeLayout());
        grid->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth | platform::AutoresizingMask::FlexibleHeight);
        grid->registerCellResource(CollectionWrapperCell::ReuseIdentifier, CollectionWrapperCell::LayoutName);
        grid->registerSupplementaryResource(HeaderGalleryHeaderKind, "title", TitleSupplementaryView::LayoutName);
        // The footer is registered by its class, while the cell and the header come from layout
        // resources.
        grid->registerSupplementaryView<FooterBackgroundSupplementaryView>(HeaderGalleryFooterKind, "footer");
        grid->setDataSource(std::dynamic_pointer_cast<platform::GridViewDataSource>(shared_from_this()));
        view()->addSubview(grid);
        grid_ = grid;
    }

    std::size_t numberOfSections(platform::GridView&) override { return shelves_.size(); }
    std::size_t numberOfItems(platform::GridView&, std::size_t section) override { return shelves_[section].size(); }
    std::shared_ptr<platform::GridCell> cellForItem(platform::GridView& grid, const platform::IndexPath& path) override {
        auto cell = grid.dequeueReusableCell(CollectionWrapperCell::ReuseIdentifier, path);
        if (auto wrapperCell = std::dynamic_pointer_cast<CollectionWrapperCell>(cell))
            wrapperCell->configure(*shelves_[path.section][path.item()]);
        return cell;
    }
    std::shared_ptr<platform::ReusableView> viewForSupplementaryElement(platform::GridView& grid, const std::string& kind,
                                                                        const platform::IndexPath& path) override {
        if (kind == HeaderGalleryFooterKind) {
            auto footer = grid.dequeueReusableSupplementaryView(kind, "footer", path);
            if (auto background = std::dynamic_pointer_cast<FooterBackgroundSupplementaryView>(footer))
                background->separatorView()->setHidden(path.section != 0);
            return footer;
        }
        auto header = std::dynamic_pointer_cast<TitleSupplementaryView>(grid.dequeueReusableSupplementaryView(kind, "title", path));
        if (!header) return nullptr;
        // The first shelf has the collections title and the second the programs title. The 20 or 0
        // passed on depends on the same size class test as the header's insets in makeLayout, so
        // the two need to change together.
        const bool first = path.section == 0;
        const bool regular = view()->traitCollection().horizontalSizeClass == platform::SizeClass::Regular;
        auto& texts = NUVLocalization::sharedLocalizer();
        header->configure({first ? texts.localizedValueForKey("VST.COLLECTIONS.TITLE") : texts.localizedValueForKey("VST.PROGRAMS.TITLE"),
                           !first, std::nullopt, regular ? 0.0 : 20.0, 0.0});
        return header;
    }

private:
    // Uses shared_from_this, so the host must already be owned by a shared_ptr, as it is when
    // registerDiscoverHeaderGallery makes it.
    std::shared_ptr<platform::CompositionalLayout> makeLayout() {
        // The host keeps the grid, the grid its layout and the layout this provider; a strong
        // pointer here would close the circle and none of them would be freed.
        std::weak_ptr<DiscoverHeaderGalleryHost> weak =
            std::static_pointer_cast<DiscoverHeaderGalleryHost>(shared_from_this());
        auto provider = [weak](std::size_t, const platform::LayoutEnvironment&) -> std::optional<platform::LayoutSection> {
            auto self = weak.lock();
            if (!self) return std::nullopt;
            // Read on each call of the provider and not once outside it, so sections made after a
            // size class change get the new measures.
            const bool regular = self->view()->traitCollection().horizontalSizeClass == platform::SizeClass::Regular;
            const double side = regular ? 40 : 20, spacing = regular ? 24 : 10, width = regular ? 250 : 195;
            using D = platform::LayoutDimension;
            // The height is an estimate that the cell's content replaces; the width is fixed. A
            // group holds one item, so interGroupSpacing is the gap between neighbouring wrappers.
            // In compact width on a 390 point screen the second one starts at 20 + 195 + 10 = 225
            // and is cut off by the edge, which hints at the sideways scrolling.
            auto item = platform::LayoutItem::withSize({D::absolute(width), D::estimated(300)});
            auto group = platform::LayoutGroup::horizontal({D::absolute(width), D::estimated(300)}, {item});
            platform::LayoutSection section(group);
            section.interGroupSpacing = spacing;
            section.contentInsets = {0, side, spacing, side};
            section.orthogonalScrolling = platform::LayoutSection::OrthogonalScrolling::Continuous;
            platform::BoundarySupplementaryItem header;
            header.size = {D::fractionalWidth(1), D::estimated(72)};
            header.elementKind = HeaderGalleryHeaderKind;
            // In compact width the -20 cancels the section's side inset of 20, so the header runs
            // from edge to edge. In regular width it stays within the section's 40.
            header.contentInsets = {0, regular ? 0.0 : -20.0, 0, 0};
            platform::BoundarySupplementaryItem footer;
            footer.size = {D::fractionalWidth(1), D::absolute(30)};
            footer.elementKind = HeaderGalleryFooterKind;
            footer.alignment = platform::BoundarySupplementaryItem::Alignment::Bottom;
            // Edge to edge, past the section's side insets.
            footer.contentInsets = {0, -side, 0, -side};
            section.boundarySupplementaryItems = {header, footer};
            return section;
        };
        return std::make_shared<platform::CompositionalLayout>(provider);
    }

    std::vector<std::vector<std::shared_ptr<NUVGuidedLearningUserData>>> shelves_;
    std::shared_ptr<platform::GridView> grid_;
};

}  // namespace

// Registers the layout resources that the grid above looks up by name for its headers and cells.
void registerDiscoverHeaderLayouts() {
    TitleSupplementaryView::registerLayout();
    CollectionWrapperCell::registerLayout();
}

void registerDiscoverHeaderGallery(platform::ScreenCatalogue& catalogue) {
    // Each opening makes a new host, so the records and the grid are built afresh.
    catalogue.registerScreen("discover.headers", [](platform::Window& window) {
        window.setRootViewController(platform::NavigationController::withRoot(std::make_shared<DiscoverHeaderGalleryHost>()));
    });
}

}  // namespace zova
