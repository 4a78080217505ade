/*
 * Registers catalogue screens that show the join confirmation, the leave confirmation and the
 * reward-code error over a web viewer. Each screen writes a small page to the temporary folder,
 * loads it in a viewer inside a presented navigation stack, and then raises its alert through the
 * same handlers the web content uses. The confirmations are driven by a URL built like the page's
 * own call, and the main run loop is turned until the alert appears. Animations end at once while
 * a screen is built, and the earlier setting is put back afterwards.
 */
#include "Zova/web/ui/ProgramRewardGallery.hpp"

#include <memory>
#include <string>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/ui/animation/Animation.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/web/ui/NUVBridgedWebView.hpp"
#include "Zova/web/ui/NUVRewardCodeHandler.hpp"
#include "Zova/web/ui/ProgramSelfRegistrationHandler.hpp"
#include "Zova/web/ui/WebViewViewController.hpp"

namespace zova {

namespace {

// Used for the page's title and as the call's programTitle, so the page and the alert name the
// same program.
constexpr const char* programRewardGalleryProgram = "Opt-in Leadership Program";

// The program page as a file of the app's temporary folder (a headless engine finishes it).
platform::URL programRewardGalleryPage() {
    // A fixed folder and file name: each screen writes the same page over the last one.
    const std::string folder = platform::AppContainer::temporaryPath() + "/program-reward-gallery";
    (void)platform::FileManager::defaultManager().createDirectory(folder, true);
    const std::string path = folder + "/index.html";
    const std::string page = std::string("<!DOCTYPE html><html><head><title>") + programRewardGalleryProgram +
                             "</title><style>body{font-family:sans-serif;background:#eef3f0;margin:24px}</style></head>"
                             "<body><h1>Lead your first huddle</h1><p>Join the program to see its levels and tasks.</p>"
                             "</body></html>";
    (void)platform::writeFileAtomically(path, platform::Data(page.begin(), page.end()));
    return platform::URL::fileURL(path);
}

// The viewer in a stack of its own, presented full screen over a plain screen, its page loaded.
std::shared_ptr<WebViewViewController> programRewardGalleryViewer(platform::Window& window) {
    auto viewer = WebViewViewController::initWithUrl(programRewardGalleryPage());
    viewer->setTitle("Leadership");
    auto host = std::make_shared<platform::ViewController>();
    host->view()->setBackgroundColor(platform::SystemColor::systemBackground());
    // The host has to be the window's root and laid out before it presents the stack. The second
    // layout below then sizes the presented viewer.
    window.setRootViewController(host);
    window.layoutIfNeeded();
    auto stack = platform::NavigationController::withRoot(viewer);
    stack->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FullScreen);
    host->present(stack, false);
    window.layoutIfNeeded();
    // The viewer is returned, not the stack, because the handlers take it as their presenter and
    // the wait below looks for the alert on it.
    return viewer;
}

// The page's own call, as its script sends it on the "api" channel.
platform::URL programRewardGalleryCall(std::string_view prefix) {
    // The IDs and the identifier are JSON numbers because Request::read accepts nothing else for
    // them: the text "30" would be read as program 0. There is no levelTitle, so it is read as an
    // empty text.
    const std::string payload =
        platform::JSON::write(platform::Dictionary{{"successCallback", "programs.joined"},
                                                   {"failureCallback", "programs.failed"},
                                                   {"identifier", 1},
                                                   {"programTitle", programRewardGalleryProgram},
                                                   {"ulmarProgramID", 30},
                                                   {"storeTrelbyID", 301}})
            .value_or("{}");
    // The JSON's quotes and braces are percent-encoded to sit in the path behind the prefix.
    // Request::read decodes the path and cuts the prefix off again. If the URL did not parse, the
    // empty one would carry no payload and no alert would come.
    return platform::URL::parse("https://content.zova.invalid" + std::string(prefix) +
                                platform::percentEncode(payload, platform::URLCharacterSet::PathSegment))
        .value_or(platform::URL());
}

// The confirmation comes a main-queue turn after the call, so the picture waits for it.
void programRewardGalleryConfirmation(platform::Window& window, bool join) {
    // The setting is shared by all animations, so the old value is kept to be restored. It has to
    // stay on until the alert is up, because the handler presents the alert animated.
    const bool before = platform::Animation::endsImmediately();
    platform::Animation::setEndsImmediately(true);
    auto viewer = programRewardGalleryViewer(window);
    // The handler keeps only weak references to the viewer and its web view, so the local pointer
    // must live until the wait below is over.
    if (join)
        ProgramSelfRegistrationHandler::handleProgramRegistrationWithUrl(
            programRewardGalleryCall(ProgramSelfRegistrationHandler::JoinPrefix), viewer->webView(), viewer);
    else
        ProgramSelfRegistrationHandler::handleProgramDeregistrationWithUrl(
            programRewardGalleryCall(ProgramSelfRegistrationHandler::LeavePrefix), viewer->webView(), viewer);
    (void)platform::RunLoop::main().runUntil(
        [&] { return std::dynamic_pointer_cast<platform::AlertDialog>(viewer->presentedViewController()) != nullptr; },
        2);
    // Reached when the alert is found or the limit of 2 runs out. The wait's result is dropped, so
    // in the second case the screen is laid out without an alert.
    platform::Animation::setEndsImmediately(before);
    window.layoutIfNeeded();
}

}  // namespace

// Registration only stores the builders. They capture nothing and do their work on the window the
// catalogue passes in.
void registerProgramRewardGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("web.viewer.programJoin",
                             [](platform::Window& window) { programRewardGalleryConfirmation(window, true); });
    catalogue.registerScreen("web.viewer.programLeave",
                             [](platform::Window& window) { programRewardGalleryConfirmation(window, false); });
    // The error alert is asked for by a direct call on the viewer, without a URL, so this builder
    // does not turn the run loop.
    catalogue.registerScreen("web.viewer.rewardCodeError", [](platform::Window& window) {
        const bool before = platform::Animation::endsImmediately();
        platform::Animation::setEndsImmediately(true);
        auto viewer = programRewardGalleryViewer(window);
        (void)NUVRewardCodeHandler::presentErrorAlert(*viewer);
        platform::Animation::setEndsImmediately(before);
        window.layoutIfNeeded();
    });
}

}  // namespace zova
