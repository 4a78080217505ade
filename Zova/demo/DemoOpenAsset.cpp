/*
 * Parses an ID option from the command line and opens that asset once the app is ready for it.
 * openAfterSignIn retries on the main queue until there is a signed-in learner, an uncovered
 * screen and a stored record. A PDF asset goes to the PDF request handler, downloaded first if
 * need be; other assets get the web viewer. The retries stop as soon as a try returns true.
 */
#include "Zova/demo/DemoOpenAsset.hpp"

#include <algorithm>
#include <charconv>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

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
    // One flag for the whole process, whatever the asset. It stays false when the start reports
    // false, so the next poll tries again; once set, later polls just look for the file.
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
    auto host = DemoOpenAsset::presentingScreen();
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    if (!host || !learnerID) return false;
    const auto& context = NUVLearnPersistentService::store().mainObjectContext();
    auto record = context->first(NUVLearnAssetUserData::assetIDKey == assetID && NUVLearnAssetUserData::learnerIDKey == *learnerID);
    if (!record || !*record) return false;
    // A record without metadata or content type doesn't compare equal to PDF and so goes to the
    // web viewer below.
    if (auto metaData = (*record)->metaData(); metaData && metaData->assetContentType() == std::optional<std::string>("PDF"))
        return demoOpenAssetDocument(assetID, *record, host);
    auto viewer = WebViewViewController::makeForAsset(*record);
    viewer->setDismissBlock([] {});
    host->present(platform::NavigationController::withRoot(viewer), true);
    return true;
}

}  // namespace

std::optional<std::int64_t> DemoOpenAsset::takeOption(std::vector<std::string>& args, std::string* error) {
    return takeIDOption(args, "--open-asset", "asset", error);
}

// Removes the flag and its value from args. nullopt with error untouched means the flag is absent;
// with error set, the value was missing or bad. error may be null.
std::optional<std::int64_t> DemoOpenAsset::takeIDOption(std::vector<std::string>& args, const std::string& flag,
                                                        const std::string& noun, std::string* error) {
    auto at = std::find(args.begin(), args.end(), flag);
    if (at == args.end()) return std::nullopt;
    const bool vowel = !noun.empty() && std::string_view("aeiou").find(noun.front()) != std::string_view::npos;
    if (at + 1 == args.end()) {
        if (error) *error = flag + " needs " + (vowel ? "an " : "a ") + noun + " ID";
        args.erase(at);
        return std::nullopt;
    }
    // A copy, because the erase below shifts the strings in args while end still points into this
    // text.
    const std::string text = *(at + 1);
    std::int64_t ID = 0;
    auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), ID);
    args.erase(at, at + 2);
    // 12x stops at x, so end is short of the text's end; 0 and -5 fail the range test, and a
    // number too large for 64 bits sets failure.
    if (failure != std::errc() || end != text.data() + text.size() || ID <= 0) {
        if (error) *error = flag + " needs a positive " + noun + " ID, not " + text;
        return std::nullopt;
    }
    return ID;
}

std::shared_ptr<platform::ViewController> DemoOpenAsset::presentingScreen() {
    auto delegate = NUVAppDelegate::sharedDelegate();
    auto tabs = delegate ? delegate->rootViewController() : nullptr;
    auto navigation = tabs ? std::dynamic_pointer_cast<platform::NavigationController>(tabs->selectedViewController()) : nullptr;
    auto host = navigation ? navigation->topViewController() : nullptr;
    // A screen that already presents something counts as not ready, so a retry does not put a
    // viewer over it.
    if (!host || !NUVAppSession::sharedSession().learnerID() || host->presentedViewController()) return nullptr;
    return host;
}

// Runs step after a delay, the first time too, and moves it into the next round when it returns
// false. There is no limit on the rounds. mutable lets the stored function be moved instead of
// copied.
void DemoOpenAsset::pollUntil(std::function<bool()> step) {
    platform::DispatchQueue::main()->asyncAfter(DemoOpenAssetPollSeconds, [step = std::move(step)]() mutable {
        if (!step()) pollUntil(std::move(step));
    });
}

void DemoOpenAsset::openAfterSignIn(std::int64_t assetID) {
    pollUntil([assetID] { return demoOpenAssetNow(assetID); });
}

}  // namespace zova
