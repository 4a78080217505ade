#pragma once
// The in-app browser of content: the platform's browser carrying the asset the link came from, so
// it can answer that asset's package folder, and with the app's rotation rules (a phone stays in
// portrait and never turns; other devices take all four orientations). It covers the whole
// screen, so those answers are the ones asked. Made by
// NUVBrowserRequestHandler. Main thread only.

#include <cstdint>
#include <memory>

#include "Platform/web/browser/InAppBrowserController.hpp"
#include "Zova/web/ui/NUVContentPlayer.hpp"

namespace zova {

class NUVCommunicationAssetUserData;
class NUVLearnAssetUserData;

class NUVSavoroBrowserViewController : public platform::InAppBrowserController, public NUVContentPlayer {
public:
    // Nothing (and one log line) for an address that is not http or https.
    static std::shared_ptr<NUVSavoroBrowserViewController> make(const platform::URL& url,
                                                                std::shared_ptr<NUVLearnAssetUserData> learnAsset,
                                                                std::shared_ptr<NUVCommunicationAssetUserData> communicationAsset);

    NUVSavoroBrowserViewController(Key key, platform::URL url, std::shared_ptr<NUVLearnAssetUserData> learnAsset,
                                   std::shared_ptr<NUVCommunicationAssetUserData> communicationAsset);
    std::string_view className() const override { return "NUVSavoroBrowserViewController"; }

    const std::shared_ptr<NUVLearnAssetUserData>& learnAsset() const { return learnAsset_; }
    void setLearnAsset(std::shared_ptr<NUVLearnAssetUserData> asset) { learnAsset_ = std::move(asset); }
    const std::shared_ptr<NUVCommunicationAssetUserData>& communicationAsset() const { return communicationAsset_; }
    void setCommunicationAsset(std::shared_ptr<NUVCommunicationAssetUserData> asset) {
        communicationAsset_ = std::move(asset);
    }

    // The learn asset's ID when there is one, else the communication's; 0 for neither.
    std::int64_t currentAssetID() const;
    // The learn asset package folder of currentAssetID (a communication's ID names that folder too).
    std::string assetPackagePath() const override;

    bool shouldAutorotate() const override;
    // The asset it answers for, and "tinted" once it has a control tint.
    std::string describeLine() const override;
    unsigned supportedInterfaceOrientations() const override;

private:
    std::shared_ptr<NUVLearnAssetUserData> learnAsset_;
    std::shared_ptr<NUVCommunicationAssetUserData> communicationAsset_;
};

}  // namespace zova
