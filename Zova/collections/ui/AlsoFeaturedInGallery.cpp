// The also-featured-in footer under a plain screen with fixture badges and related collections
// (one in progress, one completed and saved, a wrapper), and the collection cards alone in their
// three states. Pictures are written where the image fetcher keeps them, so the cards read them as
// they would a downloaded one.

#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/store/Model.hpp"
#include "Platform/foundation/FileIO.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/store/PersistentContainer.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/drawing/BitmapContext.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeMetaData.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeUserData.hpp"
#include "Zova/achievements/ui/AchievementBadgesCell.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/kit/ImageHelpers.hpp"
#include "Zova/collections/ui/AlsoFeaturedInFooterView.hpp"
#include "Zova/collections/ui/CollectionCell.hpp"
#include "Zova/collections/ui/CollectionsRegistration.hpp"
#include "Zova/discover/ui/CollectionImageView.hpp"
#include "Zova/discover/ui/TitleSupplementaryView.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/store/NUVImageType.hpp"
#include "Zova/store/NUVGalleryStore.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

namespace {

// A throwaway store of the learn and achievement records, emptied on first use.
const std::shared_ptr<platform::ManagedObjectContext>& footerGalleryContext() {
    // Both entity sets go into one model because the collection fixtures and the badge fixtures
    // are inserted into this same context.
    return galleryStoreContext("AlsoFeaturedInGallery", [](platform::ManagedObjectModelBuilder& builder) {
        (void)registerLearnEntities(builder);
        (void)registerAchievementEntities(builder);
    });
}

// Draws a small fixture picture in one of two shapes: a round medal for badges or a landscape for
// collections. Later fills cover earlier ones, so the order of the calls decides what stays
// visible.
std::shared_ptr<platform::Image> footerGalleryPicture(platform::Color sky, platform::Color hill, bool round) {
    platform::ImageRenderer renderer({160, 160}, 2);
    return renderer.image([&](platform::GraphicsContext& g) {
        // The two discs share the centre 80,80: the outer one runs from 8 to 152 and the inner one
        // from 40 to 120. The early return skips the background fill, so the corners around the
        // medal stay unpainted.
        if (round) {
            g.setFillColor(hill);
            g.fillEllipse({8, 8, 144, 144});
            g.setFillColor(sky);
            g.fillEllipse({40, 40, 80, 80});
            return;
        }
        g.setFillColor(sky);
        g.fillRect({0, 0, 160, 160});
        g.setFillColor(platform::Color{0.98, 0.85, 0.40, 1});
        g.fillEllipse({100, 24, 34, 34});
        g.setFillColor(hill);
        // The ellipse spans x from -40 to 200 and y from 96 to 236, well past the 160 point
        // canvas, so only its upper curve shows and reads as a hill.
        g.fillEllipse({-40, 96, 240, 140});
    });
}

// Files a picture under the path the fetcher gives for this kind and id, which is where
// CollectionCell looks before it asks for a download. A null picture, a failed PNG encoding or a
// missing path writes nothing, and the card then has no file to find.
void footerGalleryWritePicture(std::int64_t kind, std::int64_t id, const std::shared_ptr<platform::Image>& picture) {
    auto path = NUVNetworkImageFetcher::sharedInstance().imagePathForType(kind, id);
    auto data = picture ? picture->pngData() : std::nullopt;
    if (path && data) (void)platform::writeFileAtomically(*path, *data);
}

// One row of the collection fixture table. The strings point at literals and are copied into the
// records, and progress is a fraction from 0 to 1.
struct FooterGalleryCollection {
    std::int64_t id;
    const char* title;
    bool completed;
    double progress;
    const char* type;
};

// Builds the records and their pictures on the first call and hands back the same records
// afterwards, so opening both screens does not insert the fixtures twice. The returned vector is a
// copy, but its pointers share the records.
std::vector<std::shared_ptr<NUVGuidedLearningUserData>> footerGalleryCollections() {
    static std::vector<std::shared_ptr<NUVGuidedLearningUserData>> made;
    if (!made.empty()) return made;
    const auto& context = footerGalleryContext();
    // Each row leads the card to a different state: 0.4 draws a progress bar, the completed row
    // draws none although its progress is 1, and 0 draws none either.
    const FooterGalleryCollection entries[] = {
        {9104, "Service Basics", false, 0.4, "COLLECTION"},
        {9100, "New hire onboarding: your first week", true, 1, "COLLECTION"},
        {9105, "Leadership essentials", false, 0, "WRAPPER"},
    };
    // Shifts the colours so the three pictures can be told apart. Over the tones 0, 0.2 and 0.4
    // the sky's red goes 0.30, 0.50, 0.70 and the hill's green 0.50, 0.70, 0.90. A fourth entry
    // would take that green to 1.10, above the range used here.
    double tone = 0;
    for (const auto& entry : entries) {
        auto user = context->insert<NUVGuidedLearningUserData>();
        user->setGuidedLearningID(entry.id);
        user->setIsCompleted(entry.completed);
        user->setProgress(entry.progress);
        auto meta = context->insert<NUVGuidedLearningMetaData>();
        meta->setGuidedLearningID(entry.id);
        meta->setTitle(std::string(entry.title));
        meta->setRecommendationType(std::string(entry.type));
        // The card reads its title and recommendation type through this link, so without it the
        // title would be empty.
        user->setGuidedLearningMetaData(meta);
        // The wrapper is filed under the plain collection kind as well, because the card checks
        // that one path for each collection whatever its type. Finding the file also keeps the
        // card from starting a fetch.
        footerGalleryWritePicture(NUVImageTypeCollection, entry.id,
                                  footerGalleryPicture(platform::Color{0.30 + tone, 0.55, 0.85 - tone, 1},
                                                       platform::Color{0.20, 0.50 + tone, 0.32, 1}, false));
        tone += 0.2;
        made.push_back(user);
    }
    return made;
}

// Works like the collection fixtures: one earned and one unearned badge, made once and then shared
// by later calls.
std::vector<std::shared_ptr<NUVAchievementBadgeUserData>> footerGalleryBadges() {
    static std::vector<std::shared_ptr<NUVAchievementBadgeUserData>> made;
    if (!made.empty()) return made;
    const auto& context = footerGalleryContext();
    struct Entry {
        std::int64_t id;
        const char* title;
        bool earned;
    } entries[] = {{7, "Service Star", true}, {8, "Quick Learner", false}};
    for (const auto& entry : entries) {
        auto user = context->insert<NUVAchievementBadgeUserData>();
        user->setBadgeID(entry.id);
        user->setEarnedBadge(entry.earned);
        // Only the earned badge gets a timestamp; the unearned one leaves the field unset.
        if (entry.earned) user->setTimestamp(1767225600000);
        auto meta = context->insert<NUVAchievementBadgeMetaData>();
        meta->setBadgeID(entry.id);
        meta->setTitle(std::string(entry.title));
        user->setMetaData(meta);
        auto picture = footerGalleryPicture(platform::Color{0.95, 0.80, 0.30, 1}, platform::Color{0.85, 0.45, 0.15, 1}, true);
        // The unearned badge is turned gray and filed under the gray kind, so badge 7 is stored in
        // colour and badge 8 in gray, each under its own path.
        if (!entry.earned) picture = ImageHelpers::grayscale(picture);
        footerGalleryWritePicture(entry.earned ? NUVImageTypeAchievementBadge : NUVImageTypeAchievementBadgeGray, entry.id, picture);
        made.push_back(user);
    }
    return made;
}

// The footer as the collection screen sizes it: its two rows' heights on the grid.
class FooterGalleryScreen : public platform::ViewController {
public:
    std::string_view className() const override { return "FooterGalleryScreen"; }

    void viewDidLoad() override {
        ViewController::viewDidLoad();
        view()->setBackgroundColor(platform::SystemColor::systemBackground());
    }
    // Builds the footer here because the bounds and safe area are needed for its frame. Layout can
    // run many times, and the flag is set before any work so that a nested or later pass does not
    // add a second footer.
    void viewDidLayoutSubviews() override {
        ViewController::viewDidLayoutSubviews();
        if (built_) return;
        built_ = true;
        const auto area = view()->bounds().insetBy(view()->safeAreaInsets());
        auto footer = AlsoFeaturedInFooterView::loadFromLayout();
        if (!footer) return;
        // The height of 1 is a placeholder. The footer needs its real width before its rows can be
        // measured, and their heights are known only after configure and a layout pass.
        footer->setFrame({area.minX(), area.minY() + 20, area.width(), 1});
        view()->addSubview(footer);
        footer->configure(footerGalleryCollections(), footerGalleryBadges());
        footer->layoutIfNeeded();
        const double height = footer->badgesSectionHeight() + footer->collectionsSectionHeight();
        // The row heights are read after the layout pass above. A sum of 1 or less means nothing
        // useful was measured, so the constraint is then left alone.
        if (auto constraint = footer->collectionHeightContraint(); constraint && height > 1) constraint->setConstant(height);
        footer->setFrame({area.minX(), area.minY() + 20, area.width(), height});
        footer->layoutIfNeeded();
    }

private:
    bool built_ = false;
};

// The cards alone, one per fixture collection, side by side as the footer shows them.
class CardsGalleryScreen : public platform::ViewController {
public:
    std::string_view className() const override { return "CardsGalleryScreen"; }

    void viewDidLoad() override {
        ViewController::viewDidLoad();
        view()->setBackgroundColor(platform::SystemColor::systemBackground());
    }
    void viewDidLayoutSubviews() override {
        ViewController::viewDidLayoutSubviews();
        if (built_) return;
        built_ = true;
        const auto area = view()->bounds().insetBy(view()->safeAreaInsets());
        // The corner of the next card, starting 20 points inside the safe area.
        double x = area.minX() + 20, y = area.minY() + 20;
        for (const auto& collection : footerGalleryCollections()) {
            auto card = CollectionCell::loadFromLayout();
            if (!card) return;
            const double width = 134;
            card->setFrame({x, y, width, 1});
            view()->addSubview(card);
            card->configure(*collection);
            // Measured after configure, since the title's length decides the height. Priority 1000
            // holds the width at 134, while 50 lets the height follow the content.
            const double height = card->systemLayoutSizeFitting({width, 0}, 1000, 50).height;
            // Wraps when the card would pass the right edge. In an area from 0 to 390 the cards
            // start at 20 and 170; the third would span 320 to 454, so it goes back to 20 on the
            // next row.
            if (x + width > area.maxX()) x = area.minX() + 20, y += height + 16;
            card->setFrame({x, y, width, height});
            card->layoutIfNeeded();
            x += width + 16;
        }
    }

private:
    bool built_ = false;
};

// Walks the view tree and fails at the first card whose image view has no picture yet. Other views
// do not hold it up, so a tree without cards counts as ready.
bool footerGalleryCardsPictured(const platform::View& view) {
    if (auto card = dynamic_cast<const CollectionCell*>(&view); card && card->imageView() && !card->imageView()->image()) return false;
    for (const auto& child : view.subviews())
        if (child && !footerGalleryCardsPictured(*child)) return false;
    return true;
}

// The cards read their pictures in the background: the picture waits for them (a few seconds at
// most), as a learner would.
void footerGalleryAwaitPictures(platform::Window& window) {
    // The screens add their cards during layout, so this must come first: with no cards in the
    // tree the check below would pass at once. Running the main loop lets the cards' queued
    // picture updates arrive, and after 3 seconds the screen is taken as it stands.
    window.layoutIfNeeded();
    (void)platform::RunLoop::main().runUntil([&window] { return footerGalleryCardsPictured(window); }, 3);
}

}  // namespace

// Has to run before a screen loads its views: CollectionCell::loadFromLayout returns null for an
// unregistered layout, and the card screen would then stay empty.
void registerAlsoFeaturedInLayouts() {
    AlsoFeaturedInFooterView::registerLayout();
    CollectionCell::registerLayout();
    AchievementBadgesCell::registerLayout();
    // The rows' headers; Discover registers it too where its screens are wired.
    if (!platform::LayoutResource::exists(TitleSupplementaryView::LayoutName)) TitleSupplementaryView::registerLayout();
}

// Both entries follow the same order: register the layouts, install the root controller, then wait
// for pictures. The wait comes last because it searches the window's views.
void registerAlsoFeaturedInGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("collections.footer", [](platform::Window& window) {
        registerAlsoFeaturedInLayouts();
        window.setRootViewController(std::make_shared<FooterGalleryScreen>());
        footerGalleryAwaitPictures(window);
    });
    catalogue.registerScreen("collections.card", [](platform::Window& window) {
        registerAlsoFeaturedInLayouts();
        window.setRootViewController(std::make_shared<CardsGalleryScreen>());
        footerGalleryAwaitPictures(window);
    });
}

}  // namespace zova
