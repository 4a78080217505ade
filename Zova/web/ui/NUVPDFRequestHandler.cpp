/*
 * Turns a document request from web content into a PDF screen over the host. The address is
 * settled as a file URL, the screen is built from its scene, given the document and its asset, and
 * then presented. Without a host or a usable screen it logs one line and shows nothing.
 */
#include "Zova/web/ui/NUVPDFRequestHandler.hpp"

#include "Platform/net/URLRequest.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/web/ui/NUVPDFPlayerViewController.hpp"

namespace zova {

void NUVPDFRequestHandler::handlePDFRequest(const platform::URLRequest& request,
                                            const std::shared_ptr<NUVCommunicationAssetUserData>& communication,
                                            const std::shared_ptr<NUVLearnAssetUserData>& learnAsset,
                                            const std::shared_ptr<platform::ViewController>& containingViewController) {
    // A file URL taken as a path would name "file:/..." inside the working folder.
    const platform::URL fileURL =
        request.url.isFileURL() ? request.url : platform::URL::fileURL(request.url.absoluteString());
    if (!containingViewController) {
        platform::Log::info("web", "no screen to present the PDF screen from");
        return;
    }
    // The cast gives null for a missing scene and for one of another type, so the single player
    // test below covers both.
    auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(NUVStoryboardAdditions::instantiatePDFVC());
    auto player = navigation ? std::dynamic_pointer_cast<NUVPDFPlayerViewController>(navigation->topViewController()) : nullptr;
    if (!player) {
        platform::Log::info("web", "no PDF screen to show a document");
        return;
    }
    // The address and the asset must be in place before the player first appears, so both are set
    // ahead of the presentation.
    player->setPdfURL(fileURL);
    // A communication's document is the communication's alone.
    if (communication)
        player->setCommunicationAsset(communication);
    else
        player->setLearnAsset(learnAsset);
    // The navigation controller is presented, not the player itself, so that the bar with Done
    // comes along.
    containingViewController->present(navigation, true);
}

}  // namespace zova
