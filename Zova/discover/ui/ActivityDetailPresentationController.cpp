/*
 * Sorts a tapped entity by its type text into one route and supplies the steps that the routes
 * share. presentEntityInfo reads the type and ID, lowercases the type and hands over to a single
 * route method; presentEntity arrives there too, with an info built from a type and an ID. Tasks
 * and sublevels skip that choice and push their screen directly. The routes come back here to push
 * or wrap a screen, add a done or close button, or present a form sheet. Those buttons send the
 * action declared in the constructor, which ends in closeModalView.
 */
#include "Zova/discover/ui/ActivityDetailPresentationController.hpp"

#include "Platform/foundation/Text.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Zova/api/NUVConsole.hpp"
#include "Zova/discover/data/AssetType.hpp"
#include "Zova/discover/ui/ActivityDetailPresentationControllerDelegate.hpp"
#include "Zova/discover/ui/ContentScreenHooks.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/tasks/NUVCommonAlerts.hpp"

namespace zova {

namespace {

constexpr const char* RouterDoneTitleKey = "VST.DONE.TITLE";
constexpr const char* RouterCloseTitleKey = "VST.CLOSE.TITLE";

// Lowercased just as presentEntityInfo lowercases the info's type, so that case plays no part on
// either side of the comparison.
std::string routerKind(AssetType type) { return platform::Text::lowercased(assetTypeText(type)); }

}  // namespace

// The name declared here is the same constant that addDoneButton and addCloseButton put into their
// action; a button sending another name would not reach closeModalView.
ActivityDetailPresentationController::ActivityDetailPresentationController() {
    // The handler runs while the router does: a button holds it weakly and sends nothing once it went.
    declareAction(CloseModalViewAction, [this](platform::Object* sender, const platform::Event*) { closeModalView(sender); });
}

ActivityDetailPresentationController::~ActivityDetailPresentationController() = default;

void ActivityDetailPresentationController::presentEntityInfo(const ActivityEntityInfo& info, const Navigation& navigation,
                                                             bool modal, const std::string& eventFrom,
                                                             std::int64_t eventFromID) {
    auto type = info.text(ActivityEntityInfo::EntityTypeKey);
    auto entityID = info.integer(ActivityEntityInfo::EntityIdKey);
    // Both must be present, even for routes that never use the ID, such as program or event. Only
    // absence is tested, so an ID of 0 goes through.
    if (!type || !entityID) {
        NUVConsole::write(NUVConsole::Level::Debug, UnknownEntityMessage);
        return;
    }
    // A type of "LeaderboardIMR" becomes "leaderboardimr" and takes the leaderboard route with
    // improveMyRank true. Whole texts are compared, so "eventsession" is not caught by the "event"
    // line above it.
    const auto kind = platform::Text::lowercased(*type);
    if (kind == routerKind(AssetType::Collection)) return routeRecommendation(info, *entityID, navigation, modal, eventFrom, eventFromID);
    if (kind == routerKind(AssetType::Course)) return routeCourse(*entityID, navigation, modal);
    if (kind == "program") return routeProgram(info, navigation, modal);
    if (kind == "event") return routeEvent(info, navigation, modal);
    // modal is not handed on: this route presents a sheet whichever way the caller asked.
    if (kind == "eventsession") return routeEventSession(info, navigation);
    if (kind == "leaderboard") return routeLeaderboard(info, navigation, modal, false);
    if (kind == "leaderboardimr") return routeLeaderboard(info, navigation, modal, true);
    if (kind == "wrapper") return routeWrapper(info, navigation, modal);
    if (kind == routerKind(AssetType::Resource)) return routeAsset(info, *entityID, navigation, modal, eventFrom, eventFromID);
    // Neither modal nor eventFromID goes along, as the pager is presented in its own navigation
    // controller in both cases.
    if (kind == routerKind(AssetType::ZovaPlus)) return routeZovaPlus(info, *entityID, navigation, eventFrom);
    // Any other kind (a section, say) is not something to open.
}

void ActivityDetailPresentationController::presentEntity(const std::string& entityType, std::int64_t entityID,
                                                         const Navigation& navigation, const std::string& eventFrom,
                                                         std::int64_t eventFromID) {
    // Routes that take their object from the info alone, such as event, wrapper and leaderboard,
    // find none here and show the unavailable alert. Collections and assets can still be looked up
    // by the ID.
    presentEntityInfo(ActivityEntityInfo::forEntity(entityType, entityID), navigation, false, eventFrom, eventFromID);
}

void ActivityDetailPresentationController::presentTask(const std::shared_ptr<NUVProgramTask>& task, const Navigation& navigation) {
    auto screen = ContentScreenHooks::makeTaskDetail(task);
    if (screen && navigation) navigation->pushViewController(screen, true);
}

void ActivityDetailPresentationController::presentSublevel(const std::shared_ptr<NUVProgramSublevel>& sublevel,
                                                           const Navigation& navigation) {
    // Recorded before the screen is made, so the event stands even if no screen or no navigation
    // controller is there.
    if (sublevel) sublevel->captureRecommendationEvent();
    auto screen = ContentScreenHooks::makeSublevelDetail(sublevel);
    if (screen && navigation) navigation->pushViewController(screen, true);
}

// The sender is ignored: done and close act alike, on whichever controller is on top at that
// moment. The hook yields a function, and its answer is tested once for being there and once for
// holding a controller.
void ActivityDetailPresentationController::closeModalView(platform::Object*) {
    auto top = NUVCommonAlerts::topViewControllerHook()();
    if (top && *top) (*top)->dismiss(true);
}

// fullScreen counts only together with modal: with modal false and fullScreen true the screen is
// simply pushed.
void ActivityDetailPresentationController::pushOrWrap(const std::shared_ptr<platform::ViewController>& screen,
                                                      const Navigation& navigation, bool modal, bool fullScreen) {
    if (!screen || !navigation) return;
    if (!modal) return navigation->pushViewController(screen, true);
    auto wrapper = platform::NavigationController::withRoot(screen);
    // Set before present, so the style is in place when the presentation starts.
    if (fullScreen) wrapper->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FullScreen);
    navigation->present(wrapper, true);
}

void ActivityDetailPresentationController::addDoneButton(platform::ViewController& screen) {
    // shared_from_this needs a router already owned by a shared_ptr, so this must not be called
    // from the constructor.
    screen.navigationItem()->setLeftBarButtonItem(std::make_shared<platform::BarButtonItem>(
        NUVLocalization::sharedLocalizer().localizedValueForKey(RouterDoneTitleKey), platform::BarButtonItem::Style::Done,
        shared_from_this(), platform::Action(CloseModalViewAction)));
}

void ActivityDetailPresentationController::addCloseButton(platform::ViewController& screen) {
    screen.navigationItem()->setRightBarButtonItem(std::make_shared<platform::BarButtonItem>(
        NUVLocalization::sharedLocalizer().localizedValueForKey(RouterCloseTitleKey), platform::BarButtonItem::Style::Done,
        shared_from_this(), platform::Action(CloseModalViewAction)));
}

// The sheet must not be null, as it is configured before anything is tested. A null navigation
// controller is fine: the sheet is set up and then dropped.
void ActivityDetailPresentationController::presentFormSheet(const Navigation& sheet, Modal kind, const Navigation& navigation) {
    sheet->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FormSheet);
    sheet->setPreferredContentSize(modal::scaledSheetSize(kind));
    if (navigation) navigation->present(sheet, true);
}

void ActivityDetailPresentationController::scrollPageDidClose() {
    // delegate() locks the weak pointer, so the listener stays alive for the call, and a delegate
    // that has gone is passed over.
    if (auto listener = delegate()) listener->didDismissZovaPlusItems();
}

}  // namespace zova
