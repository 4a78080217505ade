#include "Zova/demo/DemoDriver.hpp"

#include <memory>
#include <optional>
#include <ostream>
#include <regex>
#include <string>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/net/URLRequest.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Zova/demo/DemoSteps.hpp"
#include "Zova/foundation/ViewControllerHelpers.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/shell/NUVAppRootViewController.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "Zova/web/ui/NUVHTMLInteractivityViewController.hpp"
#include "Zova/web/ui/NUVInteractivityRequestHandler.hpp"

namespace zova {

namespace {

// The chapter list of the package's interactivity link, as the asset detail screen will find it
// in the index page: the first link's text after the launch address.
std::optional<std::string> DemoInteractivityChapters(const std::string& indexPath) {
    auto bytes = platform::readFile(indexPath, 1024 * 1024);
    if (!bytes) return std::nullopt;
    const std::string page(bytes->begin(), bytes->end());
    static const std::regex link(R"(zova://launch/interactivity/([^"'\s<>]+))");
    std::smatch found;
    if (!std::regex_search(page, found, link)) return std::nullopt;
    return found[1].str();
}

}  // namespace

// The demo's own until the asset detail screen opens packages: the downloaded HTML package in
// the interactivity player, launched directly (no page), over the screen on show; then closed
// with its close button.
bool DemoDriver::playInteractivity() {
    const char* step = "Interactivity";
    const std::int64_t assetID = DemoSteps::DownloadedAssetID;
    auto tabs = root();
    auto navigation = tabs ? std::dynamic_pointer_cast<platform::NavigationController>(tabs->selectedViewController()) : nullptr;
    auto host = navigation ? navigation->topViewController() : nullptr;
    if (!host) return failed(step, "no screen on show to play it over");

    auto folder = NUVPersistentService::learnAssetPackageFolderPath(assetID);
    auto chapters = folder ? DemoInteractivityChapters(*folder + "/index.html") : std::nullopt;
    if (!chapters) return failed(step, "the package's index page names no interactivity");
    const auto& context = NUVLearnPersistentService::store().mainObjectContext();
    auto learnerID = NUVAppSession::sharedSession().learnerID().value_or(0);
    auto learnRecord = context->first(NUVLearnAssetUserData::assetIDKey == assetID && NUVLearnAssetUserData::learnerIDKey == learnerID);
    if (!learnRecord || !*learnRecord) return failed(step, "the learner has no record of asset " + std::to_string(assetID));
    auto metaData = (*learnRecord)->metaData();

    platform::URLRequest request(platform::URL::fileURL(*folder + "/" + *chapters));
    NUVInteractivityRequestHandler::handleInteractivityRequest(request, assetID,
                                                               metaData ? metaData->principalAssetID().value_or(0) : 0,
                                                               nullptr, *learnRecord, nullptr, host, false, true);
    std::shared_ptr<NUVHTMLInteractivityViewController> player;
    auto shown = [&] {
        player = std::dynamic_pointer_cast<NUVHTMLInteractivityViewController>(ViewControllerHelpers::topViewController());
        return player && player->viewHasAppeared();
    };
    // The delay, then the presentation's own transition.
    driver_.advance(NUVInteractivityRequestHandler::PresentationDelay);
    driver_.advance(platform::ViewController::PresentDuration);
    if (!waitFor(step, shown)) return false;
    record("InteractivityPlayedDirectly");
    out_ << step << ": asset " << assetID << " played directly in " << player->chapterPaths().size() << " chapters ("
         << *chapters << "), page " << player->currentPage() + 1 << " shown\n";

    // The chapter is asked whether to confirm; a page that does not answer closes at once.
    if (!player->closeButton()) return failed(step, "it has no close button");
    if (!tapWhenReachable(step, player->closeButton())) return false;
    std::weak_ptr<NUVHTMLInteractivityViewController> playing = player;
    player.reset();
    // The dismissal starts when the page has answered, which may be after any one step of the
    // clock: the clock moves on until the player is gone.
    if (!waitFor(step, [this, &playing] {
            if (ViewControllerHelpers::topViewController() != playing.lock()) return true;
            driver_.advance(platform::ViewController::DismissDuration);
            return ViewControllerHelpers::topViewController() != playing.lock();
        }))
        return false;
    out_ << step << ": closed with its close button\n";
    return true;
}

}  // namespace zova
