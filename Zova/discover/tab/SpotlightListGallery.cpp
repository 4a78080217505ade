// The spotlight list's catalogue entries: the list as Discover's "More from" footer pushes it,
// over the Discover screen in a navigation controller, from a throwaway store with pictures drawn
// here and cached for both appearances. "discover.spotlight-list" follows the profile (phone,
// tablet); ".rtl" lays it out right to left; ".footer" (and ".footer.rtl") shows the footer alone
// at a section's width.
#include "Zova/discover/tab/DiscoverTabRegistration.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/drawing/BitmapContext.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/discover/data/NUVDiscoverEntities.hpp"
#include "Zova/discover/data/NUVSpotlight.hpp"
#include "Zova/discover/tab/SpotlightListViewController.hpp"
#include "Zova/discover/tab/SpotlightSupplementaryView.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

namespace {

// Marks the rows below, and becomes the session's learner when there is none yet.
constexpr std::int64_t SpotlightListGalleryLearner = 1001;

// A null eyebrow leaves that property unset on the row. The gradient runs from the first colour of
// a pair, at the origin, to the second in the opposite corner.
struct SpotlightListGalleryFixture {
    std::int64_t id;
    const char* title;
    const char* eyebrow;
    unsigned light[2], dark[2];  // the picture's gradient
};

// What Discover leaves for the list: the spotlights after its first few.
const SpotlightListGalleryFixture spotlightListGalleryFixtures[] = {
    {9201, "Welcome to the new season's range", "Featured", {0xFFD194, 0xD1913C}, {0x2B5876, 0x4E4376}},
    {9202, "Handling returns with care", "Course", {0x89F7FE, 0x66A6FF}, {0x141E30, 0x243B55}},
    {9203, "Five minutes on store safety", "Video", {0xFDCBF1, 0xE6DEE9}, {0x3C1053, 0xAD5389}},
    {9204, "Meet the regional team", nullptr, {0xC1DFC4, 0xDEECDD}, {0x0B486B, 0xF56217}},
    {9205, "Product knowledge: the autumn collection in depth", "Collection", {0xFAD0C4, 0xFFD1FF}, {0x1F1C2C, 0x928DAB}},
    {9206, "Customer stories", "Article", {0xE0C3FC, 0x8EC5FC}, {0x232526, 0x414345}},
};

// Our own picture: a diagonal gradient with a few soft rings.
std::optional<platform::Data> spotlightListGalleryPicture(const unsigned (&colours)[2], std::int64_t seed) {
    // The size is in pixels, as the bitmap is made at scale 1.
    constexpr int width = 550, height = 310;
    auto bitmap = platform::BitmapContext::make(width, height, platform::BitmapContext::Format::PremultipliedBGRA, 1);
    auto& context = bitmap->context();
    context.drawLinearGradient({platform::Color::fromHex(colours[0]), platform::Color::fromHex(colours[1])}, {0, 1}, {0, 0},
                               {double(width), double(height)});
    context.setFillColor(platform::Color::white().withAlphaComponent(0.2));
    // Radius and centre follow from the spotlight's id, so each picture is the same on every run.
    // For 9201 and i = 0, the remainder 1 gives r = 55, x = 80 + 111 = 191 and y = 50 + 129 = 179.
    // The margins of 80 and 50 hold the centres inside the picture, though a large circle may
    // still be cut off at an edge.
    for (int i = 0; i < 3; ++i) {
        const double r = 30 + 25 * ((seed + i) % 4);
        const double x = 80 + ((seed * 41 + i * 149) % (width - 160));
        const double y = 50 + ((seed * 29 + i * 83) % (height - 100));
        context.fillEllipse({x - r, y - r, 2 * r, 2 * r});
    }
    return bitmap->makeImage()->pngData();
}

// Returns the same rows on every call: store and rows are static and filled once, while the
// learner check and the writing of the pictures are repeated each time.
std::vector<std::shared_ptr<NUVSpotlight>> spotlightListGallerySpotlights() {
    static std::unique_ptr<NUVPersistentStore> store;
    static std::vector<std::shared_ptr<NUVSpotlight>> spotlights;
    // A learner who is already set is kept; only an empty session gets this one.
    if (!NUVAppSession::sharedSession().learnerDetails()) {
        auto details = std::make_shared<NUVLearnerDetails>();
        details->learnerID = SpotlightListGalleryLearner;
        details->preferredLocaleCode = "en_US";
        NUVAppSession::sharedSession().setLearnerDetails(details);
    }
    if (!store) {
        // The model has to know the Discover entities before the store is built from it, or the
        // rows could not be inserted.
        auto builder = NUVPersistentStore::newModelBuilder();
        (void)registerDiscoverEntities(builder);
        store = std::make_unique<NUVPersistentStore>(builder);
        for (const auto& fixture : spotlightListGalleryFixtures) {
            auto row = store->mainObjectContext()->insert<NUVSpotlight>();
            row->setSpotlightID(fixture.id);
            // The row's three ids are kept apart: spotlight 9201 has principal 10201 and entity
            // 11201, so one used in place of another does not match by chance.
            row->setPrincipalID(fixture.id + 1000);
            row->setLearnerID(SpotlightListGalleryLearner);
            row->setEntityType(std::string("ASSET"));
            row->setEntityID(fixture.id + 2000);
            row->setTitle(std::string(fixture.title));
            if (fixture.eyebrow) row->setEyeBrowTitle(std::string(fixture.eyebrow));
            // The light and dark addresses differ only in the "-dark" before the extension. The
            // pictures themselves are found by kind and id, not by these addresses.
            const std::string base = "https://cdn.zova.example/spotlights/" + std::to_string(fixture.id);
            row->setImageURL(base + ".png");
            row->setDarkImageURL(base + "-dark.png");
            spotlights.push_back(row);
        }
    }
    // Into this run's image cache, so the cells read them as stored files.
    auto& fetcher = NUVNetworkImageFetcher::sharedInstance();
    for (const auto& fixture : spotlightListGalleryFixtures) {
        // Kind 0 takes the light gradient and kind 1 the dark one.
        for (int kind : {0, 1}) {
            auto path = fetcher.imagePathForType(kind, fixture.id);
            auto png = spotlightListGalleryPicture(kind == 0 ? fixture.light : fixture.dark, fixture.id);
            // Without a path or PNG data nothing is written, and a failed write does not stop the
            // others. The file appears whole or not at all, and only its owner can read or write
            // it.
            if (path && png) (void)platform::writeFileAtomically(*path, *png, 0600);
        }
    }
    return spotlights;
}

void spotlightListGalleryShow(platform::Window& window) {
    // A bare controller with just a title lies beneath the list, so the list is a pushed screen
    // with somewhere to go back to.
    auto discover = std::make_shared<platform::ViewController>();
    discover->setTitle("Discover");
    auto navigation = platform::NavigationController::withRoot(discover);
    window.setRootViewController(navigation);
    auto list = std::make_shared<SpotlightListViewController>();
    // The spotlights are set before the push, so the list has its content by the time it is shown.
    // The push is not animated, which puts the list in its final place at once.
    list->setSpotlights(spotlightListGallerySpotlights());
    navigation->pushViewController(list, false);
}

// The footer as the Discover section ends: a plain screen with the footer at a section's width.
class SpotlightFooterGalleryScreen : public platform::ViewController {
public:
    void viewDidLoad() override {
        view()->setBackgroundColor(platform::SystemColor::systemBackground());
        footer_ = std::make_shared<SpotlightSupplementaryView>();
        // The block does nothing, so choosing the link here opens no screen.
        footer_->setShowMoreSpotlightBlock([] {});
        view()->addSubview(footer_);
    }
    void viewDidLayoutSubviews() override {
        const auto traits = view()->traitCollection();
        const double inset = traits.horizontalSizeClass == platform::SizeClass::Regular ? 40 : 20;
        const double width = view()->bounds().width() - 2 * inset;
        // Configured before it is measured, and again on each layout pass, so the height belongs
        // to the content now shown.
        footer_->configure();
        // The width is held by the high priority and the height left to the content. In a view 390
        // wide that is not regular, the footer is measured at 390 - 2 * 20 = 350.
        const double height = footer_->systemLayoutSizeFitting({width, 0}, 1000, 50).height;
        footer_->setFrame({inset, 120, width, height});
    }

private:
    std::shared_ptr<SpotlightSupplementaryView> footer_;
};

// Changes a copy of the application's profile and applies it, so the direction holds for the whole
// application, not one window. Without a shared application it does nothing.
void spotlightListGalleryRightToLeft() {
    if (auto app = platform::Application::shared()) {
        auto profile = app->profile();
        profile.layoutDirection = platform::TraitLayoutDirection::RightToLeft;
        app->applyProfile(profile);
    }
}

}  // namespace

// Each entry builds its controllers anew when it is opened; registration itself only stores the
// closures.
void registerSpotlightListGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("discover.spotlight-list", [](platform::Window& window) { spotlightListGalleryShow(window); });
    catalogue.registerScreen("discover.spotlight-list.rtl", [](platform::Window& window) {
        // The direction is set before any view exists, so the list is built right to left from the
        // start instead of being turned round afterwards.
        spotlightListGalleryRightToLeft();
        spotlightListGalleryShow(window);
    });
    catalogue.registerScreen("discover.spotlight-list.footer",
                             [](platform::Window& window) { window.setRootViewController(std::make_shared<SpotlightFooterGalleryScreen>()); });
    catalogue.registerScreen("discover.spotlight-list.footer.rtl", [](platform::Window& window) {
        // As for the list, the direction comes first, so the footer's first title already has its
        // arrow on the proper side.
        spotlightListGalleryRightToLeft();
        window.setRootViewController(std::make_shared<SpotlightFooterGalleryScreen>());
    });
}

}  // namespace zova
