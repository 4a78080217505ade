// The AR viewer's catalogue pictures: the container hosted full screen over a scripted room, with
// badges from the real badge import of a throwaway store and badge pictures written where the
// image fetcher keeps them; the placed-badge card over the running scene.

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ar/Quaternion.hpp"
#include "Platform/ar/ScriptedWorld.hpp"
#include "Platform/ar/Session.hpp"
#include "Platform/arview/ARSceneView.hpp"
#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/JSON.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/services/MediaCaptureAuthorization.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/declarative/Declarative.hpp"
#include "Platform/ui/drawing/BitmapContext.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/achievements/data/NUVAchievementPersistentService.hpp"
#include "Zova/achievements/ui/ar/ARBadge.hpp"
#include "Zova/achievements/ui/ar/ARBadgesSheet.hpp"
#include "Zova/achievements/ui/ar/ARGroups.hpp"
#include "Zova/achievements/ui/ar/ARViewContainer.hpp"
#include "Zova/achievements/ui/ar/ARViewContainerViewModel.hpp"
#include "Zova/achievements/ui/ar/ARViewController.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVImageType.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

namespace {

namespace ui = platform::declarative;
using platform::ar::Quaternion;
using platform::ar::ScriptedPlane;
using platform::ar::ScriptedWorld;

constexpr std::int64_t GalleryLearner = 841;

// The store is built on the first call and shared by later ones. As a function static it lives
// until the program ends, so the address handed to the persistent service in galleryRecords()
// stays valid. Both sets of entities must be registered before the store is made from the builder.
NUVPersistentStore& arGalleryStore() {
    static std::unique_ptr<NUVPersistentStore> store = [] {
        auto builder = NUVPersistentStore::newModelBuilder();
        (void)registerStoreEntities(builder);
        (void)registerAchievementEntities(builder);
        return std::make_unique<NUVPersistentStore>(builder);
    }();
    return *store;
}

// A round badge picture in the badge's colour with a white star, where the fetcher looks for it.
void writeBadgePicture(std::int64_t badgeID, platform::Color color) {
    auto path = NUVNetworkImageFetcher::sharedInstance().imagePathForType(NUVImageTypeAchievementBadge, badgeID);
    // With no path from the fetcher there is nowhere to write, and the card shows its empty
    // picture for this badge.
    if (!path) return;
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(*path).parent_path(), ignored);
    // The three circles share the centre (60, 60) of a 120-point square: radius 56 in the badge's
    // colour, 26 in white, then 14 in the colour again. What remains is a white ring 12 points
    // wide on a coloured disc.
    auto image = platform::ImageRenderer({120, 120}, 1).image([&](platform::GraphicsContext& context) {
        context.setFillColor(color);
        context.fillEllipse({4, 4, 112, 112});
        context.setFillColor(platform::Color::white());
        context.fillEllipse({34, 34, 52, 52});
        context.setFillColor(color);
        context.fillEllipse({46, 46, 28, 28});
    });
    // The file is written only if both rendering and PNG encoding succeeded. Mode 0600 lets just
    // the owner read and write it. A failed write is ignored, as is a failed directory creation
    // above.
    if (auto png = image ? image->pngData() : std::nullopt) (void)platform::writeFileAtomically(*path, *png, 0600);
}

// Three earned badges through the real import, in the viewer's order.
std::vector<std::shared_ptr<NUVAchievementBadgeUserData>> galleryRecords() {
    auto details = std::make_shared<NUVLearnerDetails>();
    details->learnerID = GalleryLearner;
    details->preferredLocaleCode = "en_US";
    // The learner and the store are put in place before the import starts, so that the service
    // works for this learner on the throwaway store.
    NUVAppSession::sharedSession().setLearnerDetails(details);
    auto& store = arGalleryStore();
    NUVAchievementPersistentService::setStore(&store);
    auto definitions = platform::JSON::parse(R"([
        {"badgeId": 7, "badgeType": "MILESTONE", "title": "First steps", "description": "View your first piece of content.",
         "sortOrder": 1, "modifiedTimestamp": 1765000000000, "systemBadge": true, "programBadge": false, "invisible": false},
        {"badgeId": 8, "badgeType": "MILESTONE", "title": "Explorer", "description": "Finish ten courses.",
         "sortOrder": 2, "modifiedTimestamp": 1765000000000, "systemBadge": true, "programBadge": false, "invisible": false},
        {"badgeId": 9, "badgeType": "MILESTONE", "title": "Store Champion", "description": "Top of your store for a season.",
         "sortOrder": 3, "modifiedTimestamp": 1765000000000, "systemBadge": true, "programBadge": false, "invisible": false}])");
    // Badge 7 has the latest earned timestamp and badge 9 the earliest. Badge 9 leaves out
    // totalTimesEarned, so the import also meets a record without a count.
    auto earned = platform::JSON::parse(R"([
        {"badgeId": 7, "dateEarnedTimestamp": 1765000200000, "totalTimesEarned": 2},
        {"badgeId": 8, "dateEarnedTimestamp": 1765000100000, "totalTimesEarned": 1},
        {"badgeId": 9, "dateEarnedTimestamp": 1765000000000}])");
    // The flag is atomic because the completion may run on another thread. Waiting turns the main
    // run loop for up to 10 seconds instead of blocking it, so work queued on the main thread can
    // finish. The result is not checked: after a timeout the function goes on with whatever the
    // store holds.
    std::atomic<bool> imported{false};
    NUVAchievementPersistentService::updateAchievementsBadges(*definitions->array(), *earned->array(),
                                                              [&imported](const auto&) { imported = true; }, store);
    (void)platform::RunLoop::main().runUntil([&imported] { return imported.load(); }, 10);
    writeBadgePicture(7, platform::Color::fromHex(0x1F4E79));
    writeBadgePicture(8, platform::Color::fromHex(0x2E7D32));
    writeBadgePicture(9, platform::Color::fromHex(0xB8860B));
    // A failed lookup gives an empty list, and the viewer then opens with no badges to place.
    auto records = NUVAchievementPersistentService::achievementsBadgesWithIDs({7, 8, 9}, store).value_or(
        NUVAchievementBadgeUserData::Records{});
    return {records.begin(), records.end()};
}

// The room: the camera at the origin looking 45° down, so a wall 2 m ahead fills the top of the
// picture and the floor 1.4 m below (reaching the wall) the rest; tracking normal after a moment.
ScriptedWorld galleryRoom(bool detected) {
    // The planes appear at 0.5, after tracking turns normal at 0.3. Without detection they are put
    // off to 1000, far beyond the 60 frames showViewer() steps, so that picture has no surfaces.
    ScriptedWorld world;
    world.addTrackingChange(0, platform::ar::TrackingState::limited(platform::ar::TrackingState::Reason::Initializing));
    world.addTrackingChange(0.3, platform::ar::TrackingState::normal());
    world.addPoseKey(0, {}, Quaternion::fromAngleAxis(-0.785398f, {1, 0, 0}));
    const double appears = detected ? 0.5 : 1000;
    world.addPlane(ScriptedPlane::floor({0, -1.4f, 0}, appears, {{0, 4, 4}}));
    // The wall is 2.4 high around a centre at -0.2, so it runs from -1.4 to 1.0 and its lower edge
    // meets the floor. The floor, 4 deep around the origin, ends at the wall's -2. Change one of
    // these numbers and the other plane must follow, or a gap opens at the corner.
    world.addPlane(ScriptedPlane::wall({0, -0.2f, -2}, {0, 0, 1}, appears, {{0, 4, 2.4f}}));
    return world;
}

// Stands in for the viewer: the container full screen, the beacon at 0.
struct GalleryViewer {
    std::shared_ptr<ARViewContainerViewModel> viewModel;
    std::vector<std::shared_ptr<NUVAchievementBadgeUserData>> records;
    ui::Node body() const {
        return ui::WrappedController(ARViewContainer{viewModel, nullptr, records, ui::Binding<int>::constant(0)})
            .ignoresSafeArea();
    }
};

// Searches depth first, testing a controller before its children, because the hosting layers may
// put the viewer at any depth. Gives null when the tree has none or the root is null.
std::shared_ptr<ARViewController> findController(const std::shared_ptr<platform::ViewController>& root) {
    if (!root) return nullptr;
    if (auto found = std::dynamic_pointer_cast<ARViewController>(root)) return found;
    for (const auto& child : root->children())
        if (auto found = findController(child)) return found;
    return nullptr;
}

// The condition is never true, so this always turns the run loop for the full time, giving layout
// and queued work a chance to finish.
void settle(double seconds = 0.3) { (void)platform::RunLoop::main().runUntil([] { return false; }, seconds); }

// The scripted session is advanced by hand, frame by frame, so a picture does not depend on how
// fast the machine runs. The short settle then lets the run loop handle what the frames queued.
void stepFrames(platform::ar::Session& session, int count) {
    for (int frame = 0; frame < count; ++frame) session.stepFrame();
    settle(0.05);
}

// An unset field leaves the app's current value as it is.
struct Look {
    std::optional<platform::DeviceProfile> profile;
    std::optional<platform::UserInterfaceStyle> style;
    std::optional<platform::ContentSizeCategory> category;
};

void applyLook(const Look& look) {
    auto app = platform::Application::shared();
    if (!app) return;
    // The device profile is chosen first and the style and text size are written over it; the
    // other way round, the profile would overwrite them. Without a running application nothing is
    // applied.
    auto profile = look.profile.value_or(app->profile());
    if (look.style) profile.appearance = *look.style;
    if (look.category) profile.contentSizeCategory = *look.category;
    app->applyProfile(profile);
}

// The viewer over the room; with `detected`, a badge placed on the wall and one on the floor.
std::shared_ptr<ARViewController> showViewer(platform::Window& window, bool detected) {
    platform::MediaCaptureAuthorization::setAuthorizationStatus(platform::MediaCaptureAuthorization::Status::Authorized);
    // One session is shared: it is registered for the controller's layout and kept here so that
    // its frames can be stepped. Registration comes before the host enters the window, so it is in
    // place when the container creates its controller.
    auto session = std::make_shared<platform::ar::Session>(galleryRoom(detected));
    registerARViewControllerScene();
    ARViewController::registerLayout(session);
    auto host = std::make_shared<ui::HostingController>(GalleryViewer{std::make_shared<ARViewContainerViewModel>(), galleryRecords()});
    window.setRootViewController(host);
    // The container's controller has to exist before it can be searched for, so the run loop gets
    // time to build the hosted tree.
    settle();
    auto controller = findController(host);
    if (!controller) return nullptr;
    // These frames carry the script past the tracking change and the appearance of the planes; a
    // badge can be placed only once there is a surface to hit.
    stepFrames(*session, 60);
    if (detected) {
        auto view = controller->arView.lock();
        const auto bounds = view ? view->bounds() : platform::Rect{};
        // The points are fractions of the view, so they suit phone and tablet: in a view of 400 by
        // 800 they are (200, 112) and (88, 360). The corner between wall and floor is about 35°
        // below the horizon, 10° above the picture's centre, so the first point falls on the wall
        // and the second on the floor.
        controller->placeBadge({bounds.width() * 0.5, bounds.height() * 0.14});
        controller->placeBadge({bounds.width() * 0.22, bounds.height() * 0.45});
        stepFrames(*session, 120);
    }
    return controller;
}

platform::ScreenCatalogue::Factory viewerScreen(bool detected, Look look = {}) {
    // The look is captured by value because the factory runs after this function has returned. It
    // is applied before the viewer is built, so the first layout already uses it.
    return [detected, look](platform::Window& window) {
        applyLook(look);
        (void)showViewer(window, detected);
    };
}

// The card of the badge on the wall, its frame red, over the running scene.
platform::ScreenCatalogue::Factory sheetScreen(Look look = {}) {
    return [look](platform::Window& window) {
        applyLook(look);
        auto controller = showViewer(window, true);
        // If no controller was found or no badge could be placed, the screen stays as showViewer()
        // left it, without a card.
        if (!controller || controller->arBadgeStack.entities.empty()) return;
        auto badge = controller->arBadgeStack.entities.back();
        // Both calls are needed: the published colour drives the card's thumbnail and selected
        // swatch, the second repaints the frame in the room. Going through the badge directly
        // records no telemetry.
        badge->selectedFrameColor.set(ui::Colors::red());
        badge->applyFrameColor(ui::Colors::red());
        std::weak_ptr<ARBadge> weakBadge = badge;
        // The sheet starts without a measured size, so its height comes from its own content. The
        // callback holds the badge weakly and does nothing once the badge is gone.
        ARBadgesSheet sheet(controller, badge, std::nullopt, [weakBadge](platform::Color frame, platform::Color canvas) {
            if (auto target = weakBadge.lock()) {
                target->selectedFrameColor.set(frame);
                target->selectedCanvasColor.set(canvas);
            }
        });
        auto host = std::make_shared<ui::HostingController>(std::move(sheet));
        // A clear background and the over-full-screen style keep the running scene visible behind
        // the card.
        host->view()->setBackgroundColor(platform::Color::clear());
        host->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::OverFullScreen);
        controller->present(host, false);
        // The card needs one pass to measure its content and another to grow from height 0 to that
        // size, so the run loop turns before the picture is taken.
        settle();
    };
}

}  // namespace

// Each name is paired with a factory that builds its screen when called with a window. The
// variants differ from the plain screens in one respect each: device, style, text size or whether
// surfaces are detected.
void registerARGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("ar.view", viewerScreen(true));
    catalogue.registerScreen("ar.view.tablet", viewerScreen(true, {platform::DeviceProfile::tablet(), std::nullopt, std::nullopt}));
    catalogue.registerScreen("ar.view.initializing", viewerScreen(false));
    catalogue.registerScreen("ar.sheet", sheetScreen());
    catalogue.registerScreen("ar.sheet.dark", sheetScreen({std::nullopt, platform::UserInterfaceStyle::Dark, std::nullopt}));
    catalogue.registerScreen("ar.sheet.tablet", sheetScreen({platform::DeviceProfile::tablet(), std::nullopt, std::nullopt}));
    // The largest accessibility size checks the card's other layout, with the close button aligned
    // to the top of the header and the scaled lengths at their greatest.
    catalogue.registerScreen("ar.sheet.accessibility",
                             sheetScreen({std::nullopt, std::nullopt, platform::ContentSizeCategory::AccessibilityExtraExtraExtraLarge}));
}

}  // namespace zova
