#include "Zova/demo/DemoOpenAsset.hpp"

#include <algorithm>
#include <charconv>
#include <memory>
#include <optional>
#include <string>

#include "Platform/net/URLRequest.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Zova/demo/DemoSteps.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/shell/NUVAppDelegate.hpp"
#include "Zova/shell/NUVAppRootViewController.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/web/ui/NUVPDFRequestHandler.hpp"
#include "Zova/web/ui/WebViewViewController.hpp"

namespace zova {

namespace {

constexpr double DemoOpenAssetPollSeconds = 1;

// A document asset in the PDF player, as the bridge hands documents over: downloaded first (once)
// when its package folder holds no PDF yet.
bool demoOpenAssetDocument(std::int64_t assetID, const std::shared_ptr<NUVLearnAssetUserData>& record,
                           const std::shared_ptr<platform::ViewController>& host) {
    static bool downloadStarted = false;
    auto folder = NUVPersistentService::learnAssetPackageFolderPath(assetID);
    auto entries = folder ? platform::FileManager::defaultManager().contentsOfDirectory(*folder) : std::nullopt;
    if (entries)
        for (const auto& name : *entries)
            if (name.ends_with(".pdf")) {
                NUVPDFRequestHandler::handlePDFRequest(platform::URLRequest(platform::URL::fileURL(*folder + "/" + name)),
                                                       nullptr, record, host);
                return true;
            }
    if (!downloadStarted) downloadStarted = DemoSteps::startAssetDownload(assetID);
    return false;
}

// The viewer over the selected tab's top screen, once there is one and the record is stored.
bool demoOpenAssetNow(std::int64_t assetID) {
    auto delegate = NUVAppDelegate::sharedDelegate();
    auto tabs = delegate ? delegate->rootViewController() : nullptr;
    auto navigation = tabs ? std::dynamic_pointer_cast<platform::NavigationController>(tabs->selectedViewController()) : nullptr;
    auto host = navigation ? navigation->topViewController() : nullptr;
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    if (!host || !learnerID || host->presentedViewController()) return false;
    const auto& context = NUVLearnPersistentService::store().mainObjectContext();
    auto record = context->first(NUVLearnAssetUserData::assetIDKey == assetID && NUVLearnAssetUserData::learnerIDKey == *learnerID);
    if (!record || !*record) return false;
    if (auto metaData = (*record)->metaData(); metaData && metaData->assetContentType() == std::optional<std::string>("PDF"))
        return demoOpenAssetDocument(assetID, *record, host);
    auto viewer = WebViewViewController::makeForAsset(*record);
    viewer->setDismissBlock([] {});
    host->present(platform::NavigationController::withRoot(viewer), true);
    return true;
}

void demoOpenAssetPoll(std::int64_t assetID) {
    platform::DispatchQueue::main()->asyncAfter(DemoOpenAssetPollSeconds, [assetID] {
        if (!demoOpenAssetNow(assetID)) demoOpenAssetPoll(assetID);
    });
}

}  // namespace

std::optional<std::int64_t> DemoOpenAsset::takeOption(std::vector<std::string>& args, std::string* error) {
    auto at = std::find(args.begin(), args.end(), std::string("--open-asset"));
    if (at == args.end()) return std::nullopt;
    if (at + 1 == args.end()) {
        if (error) *error = "--open-asset needs an asset ID";
        args.erase(at);
        return std::nullopt;
    }
    const std::string text = *(at + 1);
    std::int64_t ID = 0;
    auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), ID);
    args.erase(at, at + 2);
    if (failure != std::errc() || end != text.data() + text.size() || ID <= 0) {
        if (error) *error = "--open-asset needs a positive asset ID, not " + text;
        return std::nullopt;
    }
    return ID;
}

void DemoOpenAsset::openAfterSignIn(std::int64_t assetID) { demoOpenAssetPoll(assetID); }

}  // namespace zova
