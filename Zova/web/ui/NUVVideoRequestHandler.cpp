/*
 * Opens the player screen for the URL of a web request, tagged with the asset the link belongs to.
 * One controller is made per call, given its URL, its IDs and its asset object, and presented only
 * once it is fully set. A missing ID becomes 0 and does not stop playback.
 */
#include "Zova/web/ui/NUVVideoRequestHandler.hpp"

#include "Platform/net/URLRequest.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Zova/communications/data/NUVCommunicationAssetMetaData.hpp"
#include "Zova/communications/data/NUVCommunicationAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/media/ui/NUVAVPlayerController.hpp"

namespace zova {

void NUVVideoRequestHandler::handleVideoRequest(const platform::URLRequest& request,
                                                const std::shared_ptr<NUVCommunicationAssetUserData>& communication,
                                                const std::shared_ptr<NUVLearnAssetUserData>& learnAsset,
                                                const std::shared_ptr<platform::WebView>&,
                                                const std::shared_ptr<platform::ViewController>& containingViewController) {
    // Checked before a player is made, so a call without a presenter leaves only the log line
    // behind.
    if (!containingViewController) {
        platform::Log::info("web", "no screen to present the video player from");
        return;
    }
    auto player = std::make_shared<NUVAVPlayerController>();
    player->setURL(request.url);
    // The communication wins when both assets are given, and the learn asset is then not handed to
    // the player at all.
    if (communication) {
        player->setAssetID(communication->assetID().value_or(0));
        // Without metadata the setter is not called, so the principal ID keeps the controller's
        // own initial value. With metadata but no ID it is set to 0.
        if (auto metaData = communication->metaData()) player->setPrincipalAssetID(metaData->principalAssetID().value_or(0));
        player->setCommunicationAsset(communication);
    } else if (learnAsset) {
        player->setAssetID(learnAsset->assetID().value_or(0));
        if (auto metaData = learnAsset->metaData()) player->setPrincipalAssetID(metaData->principalAssetID().value_or(0));
        player->setLearnAsset(learnAsset);
    }
    // False both for a learn asset and for no asset, so the flag alone does not tell those two
    // apart.
    player->setIsCommunciationAsset(communication != nullptr);
    containingViewController->present(player, true);
}

}  // namespace zova
