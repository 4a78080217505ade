#include "Zova/shell/NUVDeepLinkRouter.hpp"

#include <utility>

#include "Platform/runtime/Log.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Zova/discover/ui/ActivityDetailPresentationController.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/kit/AppViewControllerHelpers.hpp"

namespace zova {

namespace {

void contentNotOpened(const std::string& what) { platform::Log::info(NUVDeepLinkRouter::LogCategory, "not opened yet: " + what); }

// The visible screen's navigation controller (the visible screen itself when it is one), else
// the current top screen's; none without either.
std::shared_ptr<platform::NavigationController> entityNavigationController() {
    if (auto visible = AppViewControllerHelpers::visibleViewController()) {
        if (auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(visible)) return navigation;
        if (auto navigation = visible->navigationController()) return navigation;
    }
    auto top = NUVDeepLinkRouter::currentTopViewController();
    return top ? top->navigationController() : nullptr;
}

}  // namespace

void NUVDeepLinkRouter::openAssetsByPartNumbers(const std::string& partNumbers) { contentNotOpened("assets " + partNumbers); }
void NUVDeepLinkRouter::openPushResource(const std::string& assetID) { contentNotOpened("asset " + assetID); }
void NUVDeepLinkRouter::openCollectionByPartNumber(const std::string& partNumber) { contentNotOpened("collection " + partNumber); }
void NUVDeepLinkRouter::openWrapper(const std::string& partNumber) { contentNotOpened("wrapper " + partNumber); }
void NUVDeepLinkRouter::openSpotlight(const std::string& partNumber) { contentNotOpened("spotlight " + partNumber); }
void NUVDeepLinkRouter::openWrapperCollections() { contentNotOpened("wrapper collections"); }
void NUVDeepLinkRouter::presentAssets(const std::vector<std::shared_ptr<NUVLearnAssetUserData>>&) { contentNotOpened("assets"); }
void NUVDeepLinkRouter::presentCollection(const std::shared_ptr<NUVGuidedLearningUserData>&, const std::string& type) {
    contentNotOpened(type);
}
void NUVDeepLinkRouter::presentSpotlight(const std::shared_ptr<NUVSpotlight>&) { contentNotOpened("spotlight"); }

void NUVDeepLinkRouter::presentEntity(const std::string& entityType, std::int64_t entityID, std::any entity, bool modal,
                                      const std::string& eventFrom, std::int64_t eventFromID) {
    ActivityEntityDescription description;
    description.entityType = entityType;
    description.entityId = entityID;
    description.entity = std::move(entity);
    entityPresenter().presentEntityInfo(description, entityNavigationController(), modal, eventFrom, eventFromID);
}

void NUVDeepLinkRouter::presentEventSession(std::int64_t eventID, const std::shared_ptr<NUVTrainingEvent>& event,
                                            std::int64_t sessionID, const std::shared_ptr<NUVTrainingSession>& session,
                                            bool modal, const std::string& eventFrom, std::int64_t eventFromID,
                                            const std::optional<std::string>& workWord) {
    ActivityEntityDescription description;
    description.entityType = "eventSession";
    description.entityId = sessionID;
    description.eventID = eventID;
    if (session) description.entity = session;
    if (event) description.event = event;
    description.sessionPath = workWord;
    entityPresenter().presentEntityInfo(description, entityNavigationController(), modal, eventFrom, eventFromID);
}

ActivityDetailPresentationController& NUVDeepLinkRouter::entityPresenter() {
    // Kept for the process: never destroyed, so nothing it holds outlives its store at exit.
    static auto* presenter = new ActivityDetailPresentationController();
    return *presenter;
}

}  // namespace zova
