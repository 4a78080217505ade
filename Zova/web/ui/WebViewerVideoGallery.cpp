#include "Zova/learn/data/NUVLearnGalleryStore.hpp"
#include "Zova/web/ui/WebViewerVideoGallery.hpp"

#include <unistd.h>

#include <memory>
#include <optional>
#include <string>

#include "Platform/media/engine/MediaEngine.hpp"
#include "Platform/media/player/Player.hpp"
#include "Platform/media/scripted/ScriptedEngine.hpp"
#include "Platform/media/time/MediaTime.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/store/PersistentContainer.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Platform/web/testing/ScriptedWebEngine.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/media/ui/NUVBrightCovePlayer.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/web/ui/WebViewViewController.hpp"

namespace zova {

namespace {

using platform::ViewController;

constexpr const char* videoGalleryClip = "https://media.example/gallery/product-launch.m4a";
constexpr double videoGalleryAt = 95;

// The records live in files of the app's temporary folder made afresh by each process.
const std::shared_ptr<platform::ManagedObjectContext>& videoGalleryContext() {
    return learnGalleryContext("WebViewerVideoGallery");
}

// A stream podcast: no hosted video id, so the player takes the stream URL.
std::shared_ptr<NUVLearnAssetUserData> videoGalleryAsset() {
    const auto& context = videoGalleryContext();
    auto meta = context->insert<NUVLearnAssetMetaData>();
    meta->setAssetID(2004);
    meta->setPrincipalAssetID(2004);
    meta->setTitle("Product Launch Podcast");
    meta->setPartNumber("ZV-2004");
    meta->setAssetContentType("AUDIO");
    meta->setVideoID(0);
    auto user = context->insert<NUVLearnAssetUserData>();
    user->setAssetID(2004);
    user->setLearnerID(1001);
    user->setMetaData(meta);
    return user;
}

void installVideoGalleryEngine() {
    auto engine = platform::ScriptedEngine::make();
    platform::ScriptedEngine::Asset audio;
    audio.duration = 312;
    audio.hasVideo = false;
    audio.commonMetadata.set("title", "Product Launch Podcast");
    engine->script(videoGalleryClip, audio);
    platform::MediaEngine::setDefault(engine);
}

// The catalogue stands in for the stream-URL reply: the first appearance loads nothing, as a
// video asset's does, and the gallery hands the player its address.
class WebViewerVideoGalleryViewer : public WebViewViewController {
public:
    void viewWillAppear(bool animated) override {
        viewHasAppeared_ = true;
        WebViewViewController::viewWillAppear(animated);
    }
};

}  // namespace

void registerWebViewerVideoGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("web.viewer.video", [](platform::Window& window) {
        installVideoGalleryEngine();
        auto engine = std::make_shared<platform::ScriptedWebEngine::Installation>();
        auto asset = videoGalleryAsset();
        auto viewer = std::make_shared<WebViewerVideoGalleryViewer>();
        viewer->setAsset(asset);
        viewer->setAttachedValue("gallery.engine", engine);

        // Presented full screen over a plain screen, as the detail router opens an asset.
        auto host = std::make_shared<ViewController>();
        host->view()->setBackgroundColor(platform::SystemColor::systemBackground());
        window.setRootViewController(host);
        window.layoutIfNeeded();
        auto stack = platform::NavigationController::withRoot(viewer);
        stack->setModalPresentationStyle(ViewController::ModalPresentationStyle::FullScreen);
        host->present(stack, false);
        viewer->setupBarButtons();
        window.layoutIfNeeded();

        // The player as the viewer makes it, presented without the store's bookkeeping.
        auto player = viewer->makeVideoPlayer(asset, platform::URL::parse(videoGalleryClip));
        viewer->present(player, false);
        // The player asks where the learner stopped (nobody is signed in: from the start), then
        // plays the address; the picture holds it still at a fixed time.
        (void)platform::RunLoop::main().runUntil(
            [&] { return player->player() && player->player()->status() == platform::Player::Status::ReadyToPlay; }, 5);
        // Its start seek comes first.
        (void)platform::RunLoop::main().runUntil([] { return false; }, 0.2);
        if (auto playing = player->player()) {
            playing->pause();
            playing->seek(platform::MediaTime::fromSeconds(videoGalleryAt, 1000));
        }
        player->setControlsVisible(true);
        (void)platform::RunLoop::main().runUntil([] { return false; }, 0.2);
        window.layoutIfNeeded();
    });
}

}  // namespace zova
