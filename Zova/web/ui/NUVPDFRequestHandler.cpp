#include "Zova/web/ui/NUVPDFRequestHandler.hpp"

#include "Platform/net/URLRequest.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Zova/web/ui/NUVWebContentScreens.hpp"

namespace zova {

void NUVPDFRequestHandler::handlePDFRequest(const platform::URLRequest& request,
                                            const std::shared_ptr<NUVCommunicationAssetUserData>& communication,
                                            const std::shared_ptr<NUVLearnAssetUserData>& learnAsset,
                                            const std::shared_ptr<platform::ViewController>& containingViewController) {
    // A file URL taken as a path would name "file:/..." inside the working folder.
    const platform::URL fileURL =
        request.url.isFileURL() ? request.url : platform::URL::fileURL(request.url.absoluteString());
    auto made = NUVWebContentScreens::pdfScreenHook()(fileURL, communication ? nullptr : learnAsset, communication);
    if (!made || !*made) {
        platform::Log::info("web", "no PDF screen to show a document");
        return;
    }
    if (!containingViewController) {
        platform::Log::info("web", "no screen to present the PDF screen from");
        return;
    }
    containingViewController->present(*made, true);
}

}  // namespace zova
