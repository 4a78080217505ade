#include "Zova/web/ui/NUVVideoRequestHandler.hpp"

#include "Platform/net/URLRequest.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Zova/communications/data/NUVCommunicationAssetMetaData.hpp"
#include "Zova/communications/data/NUVCommunicationAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/web/ui/NUVWebContentScreens.hpp"

namespace zova {

void NUVVideoRequestHandler::handleVideoRequest(const platform::URLRequest& request,
                                                const std::shared_ptr<NUVCommunicationAssetUserData>& communication,
                                                const std::shared_ptr<NUVLearnAssetUserData>& learnAsset,
                                                const std::shared_ptr<platform::WebView>&,
                                                const std::shared_ptr<platform::ViewController>& containingViewController) {
    NUVWebContentScreens::VideoPlayer player;
    player.url = request.url;
    if (communication) {
        player.assetID = communication->assetID().value_or(0);
        if (auto metaData = communication->metaData()) player.principalAssetID = metaData->principalAssetID().value_or(0);
        player.communication = communication;
    } else if (learnAsset) {
        player.assetID = learnAsset->assetID().value_or(0);
        if (auto metaData = learnAsset->metaData()) player.principalAssetID = metaData->principalAssetID().value_or(0);
        player.learnAsset = learnAsset;
    }
    player.isCommunicationAsset = communication != nullptr;

    auto made = NUVWebContentScreens::videoPlayerHook()(player);
    if (!made || !*made) {
        platform::Log::info("web", "no video player to play " + request.url.host().value_or("a video"));
        return;
    }
    if (!containingViewController) {
        platform::Log::info("web", "no screen to present the video player from");
        return;
    }
    containingViewController->present(*made, true);
}

}  // namespace zova
