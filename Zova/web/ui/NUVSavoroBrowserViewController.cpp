/*
 * An in-app browser that remembers the learn asset or communication its link came from. The ID
 * worked out from those two feeds both the package folder and the log description, and the learn
 * asset takes precedence. Full-screen presentation, set at construction, goes together with the
 * rotation answers at the end, which depend on the device kind.
 */
#include "Zova/web/ui/NUVSavoroBrowserViewController.hpp"

#include "Platform/ui/core/InterfaceOrientation.hpp"
#include "Zova/communications/data/NUVCommunicationAssetUserData.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/store/NUVPersistentService.hpp"

namespace zova {

std::shared_ptr<NUVSavoroBrowserViewController> NUVSavoroBrowserViewController::make(
    const platform::URL& url, std::shared_ptr<NUVLearnAssetUserData> learnAsset,
    std::shared_ptr<NUVCommunicationAssetUserData> communicationAsset) {
    // The base factory supplies the key that the constructor asks for, so instances are made
    // through here.
    return InAppBrowserController::make<NUVSavoroBrowserViewController>(url, std::move(learnAsset),
                                                                        std::move(communicationAsset));
}

NUVSavoroBrowserViewController::NUVSavoroBrowserViewController(
    Key key, platform::URL url, std::shared_ptr<NUVLearnAssetUserData> learnAsset,
    std::shared_ptr<NUVCommunicationAssetUserData> communicationAsset)
    : InAppBrowserController(key, std::move(url)),
      learnAsset_(std::move(learnAsset)),
      communicationAsset_(std::move(communicationAsset)) {
    // Its rotation answers count only for the top full-screen controller.
    setModalPresentationStyle(ModalPresentationStyle::FullScreen);
}

// The first asset present decides, even without an ID: a learn asset lacking one gives 0, although
// the communication may have 42.
std::int64_t NUVSavoroBrowserViewController::currentAssetID() const {
    if (learnAsset_) return learnAsset_->assetID().value_or(0);
    if (communicationAsset_) return communicationAsset_->assetID().value_or(0);
    return 0;
}

// An empty text means the service gave no folder. ID 0 is looked up like any other.
std::string NUVSavoroBrowserViewController::assetPackagePath() const {
    return NUVPersistentService::learnAssetPackageFolderPath(currentAssetID()).value_or(std::string());
}

// For asset 42 with a control tint this adds " asset=42 tinted" to the base line.
std::string NUVSavoroBrowserViewController::describeLine() const {
    std::string line = InAppBrowserController::describeLine() + " asset=" + std::to_string(currentAssetID());
    if (controlTint()) line += " tinted";
    return line;
}

// Uses the same device test as the orientation mask below; change the two together, or a device
// held to portrait could be told to turn.
bool NUVSavoroBrowserViewController::shouldAutorotate() const { return !NUVDeviceAdditions::isPalmet(); }

unsigned NUVSavoroBrowserViewController::supportedInterfaceOrientations() const {
    namespace Mask = platform::InterfaceOrientationMask;
    return NUVDeviceAdditions::isPalmet() ? Mask::Portrait : Mask::All;
}

}  // namespace zova
