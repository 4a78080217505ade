/*
 * Registers one catalogue screen that shows the interactivity player running over three small HTML
 * chapters. Opening the screen builds the pages from a constant table, writes them to the app's
 * temporary folder and hands their paths, in table order, to a player made from the storyboard.
 * The player is fully configured first and then presented without animation over an empty host
 * controller.
 */
#include "Zova/web/ui/InteractivityGallery.hpp"

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/web/ui/NUVHTMLInteractivityViewController.hpp"
#include "Zova/web/ui/WebScreensRegistration.hpp"

namespace zova {

namespace {

struct InteractivityGalleryChapter {
    const char* file;
    const char* title;
    const char* colour;
    const char* body;
};

constexpr std::array<InteractivityGalleryChapter, 3> interactivityGalleryChapters{{
    {"chapter1.html", "Chapter 1: Welcome", "#1f6feb", "Swipe to move between the chapters of this activity."},
    {"chapter2.html", "Chapter 2: The product", "#28a745", "Each chapter is a page of its own."},
    {"chapter3.html", "Chapter 3: Quiz", "#d73a49", "Answer two questions to finish."},
}};

// The fields go into the markup unescaped, so table text has to be valid HTML as it stands and the
// colour a valid CSS value. The title is used twice, as the document title and as the heading.
std::string interactivityGalleryPage(const InteractivityGalleryChapter& chapter) {
    return std::string("<!DOCTYPE html><html><head><title>") + chapter.title +
           "</title><meta name=\"zova-orientation\" content=\"landscape\">"
           "<style>body{margin:0;font-family:sans-serif;background:" +
           chapter.colour + ";color:white}h1{padding:24px 60px;margin:0}p{padding:0 60px}</style></head><body><h1>" +
           chapter.title + "</h1><p>" + chapter.body + "</p></body></html>";
}

// The chapters as files in the app's temporary folder; their paths in page order.
std::vector<std::string> interactivityGalleryChapterFiles() {
    // The folder name is fixed, so opening the screen again writes over the same three files
    // instead of adding new ones.
    std::string folder = platform::AppContainer::temporaryPath() + "/interactivity-gallery";
    (void)platform::FileManager::defaultManager().createDirectory(folder, true);
    std::vector<std::string> paths;
    for (const auto& chapter : interactivityGalleryChapters) {
        std::string path = folder + "/" + chapter.file;
        auto page = interactivityGalleryPage(chapter);
        (void)platform::writeFileAtomically(path, platform::Data(page.begin(), page.end()));
        paths.push_back(path);
    }
    return paths;
}

void interactivityGalleryScreen(platform::Window& window) {
    registerWebScreens();
    auto host = std::make_shared<platform::ViewController>();
    auto navigation = platform::NavigationController::withRoot(host);
    window.setRootViewController(navigation);
    window.layoutIfNeeded();
    auto player = std::dynamic_pointer_cast<NUVHTMLInteractivityViewController>(
        NUVStoryboardAdditions::instantiateContentPlayersHTMLInteractivityVC());
    // The cast also gives null when the storyboard yields another type of controller; the window
    // then stays on the empty host.
    if (!player) return;
    player->setAssetID(2007);
    player->setPrincipalAssetID(2007);
    player->setChapterPaths(interactivityGalleryChapterFiles());
    player->setShowCloseButton(true);
    player->setLaunchedDirectly(true);
    player->setContainingController(host);
    player->configureSupportedInterfaceOrientations();
    // On Tavix the host presents the player itself; elsewhere the navigation controller around it
    // does.
    std::shared_ptr<platform::ViewController> presenter = host;
    if (!NUVDeviceAdditions::isTavix()) presenter = navigation;
    presenter->present(player, false);
    window.layoutIfNeeded();
}

}  // namespace

void registerInteractivityGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("HTMLInteractivity", interactivityGalleryScreen);
}

}  // namespace zova
