#pragma once
// The entity detail router: the one place that turns a tap on an entity (collection, course,
// program, event, event session, leaderboard, wrapper, asset, short video) into its detail
// screen. Given the entity's info it looks the object up where needed, records the tap's metrics
// event for some kinds, makes the screen through ContentScreenHooks (the web viewer directly) and
// pushes it onto the caller's navigation controller or presents it in a new one. Without a
// navigation controller the lookups and metrics still happen and nothing shows.
//
// A platform object answering the named action "closeModalView" (the done and close buttons of
// its modal screens target it). It lives in a std::shared_ptr: the buttons and the pagers it
// makes hold it weakly, and a fetch it started keeps it until the fetch answers. Each calling
// screen keeps its own router; it keeps no state between calls but its delegate. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/core/Object.hpp"
#include "Zova/discover/ui/ActivityEntityInfo.hpp"
#include "Zova/discover/ui/Modal.hpp"
#include "Zova/discover/ui/ZOVAPlusScrollPageViewControllerDelegate.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusRecords.hpp"

namespace platform {
class NavigationController;
class ViewController;
}  // namespace platform

namespace zova {

class ActivityDetailPresentationControllerDelegate;
class NUVProgramSublevel;
class NUVProgramTask;
struct ProgramWithDetails;

class ActivityDetailPresentationController : public platform::Object, public ZOVAPlusScrollPageViewControllerDelegate {
public:
    using Navigation = std::shared_ptr<platform::NavigationController>;

    static constexpr const char* CloseModalViewAction = "closeModalView";
    static constexpr const char* UnknownEntityMessage = "Don't know what type of entity to present";
    // The origin that lets a short-video tap open the list it was given.
    static constexpr const char* DiscoverOrigin = "Discover";
    static constexpr const char* LogCategory = "router";

    ActivityDetailPresentationController();
    ~ActivityDetailPresentationController() override;
    std::string_view className() const override { return "ActivityDetailPresentationController"; }

    // Told when a short-video pager this router opened closes; held weakly.
    std::shared_ptr<ActivityDetailPresentationControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<ActivityDetailPresentationControllerDelegate>& delegate) { delegate_ = delegate; }

    // The main entry: "entityType" (any case) and "entityId" pick and identify the entity; modal
    // asks for a new navigation controller instead of a push (not every route honours it);
    // eventFrom and eventFromID say where the tap happened and go into the metrics events.
    void presentEntityInfo(const ActivityEntityInfo& info, const Navigation& navigationController, bool modal,
                           const std::string& eventFrom, std::int64_t eventFromID);
    // The info holding only the type and the ID, pushed.
    void presentEntity(const std::string& entityType, std::int64_t entityID, const Navigation& navigationController,
                       const std::string& eventFrom, std::int64_t eventFromID);
    // The collection screen of a program task, or of a sublevel (its recommendation event recorded
    // first), pushed.
    void presentTask(const std::shared_ptr<NUVProgramTask>& task, const Navigation& navigationController);
    void presentSublevel(const std::shared_ptr<NUVProgramSublevel>& sublevel, const Navigation& navigationController);

    // The done and close buttons' action: the app's top controller dismisses, animated.
    void closeModalView(platform::Object* sender);

    // The program route's continuation once the dashboard's records are fetched.
    void presentProgramDashboard(const std::optional<std::vector<ProgramWithDetails>>& records, bool modal,
                                 const Navigation& navigationController);
    // The short-video route's continuation once the learner's short videos are fetched: the
    // entries ordered by the order list (IDs without an entry skipped, repeats repeated), the pager
    // shown on the main queue with the router as its delegate; nothing when none is left.
    static void presentZovaPlusItems(const std::optional<std::vector<ZovaPlusEntry>>& entries,
                                     const std::vector<std::int64_t>& order,
                                     const std::shared_ptr<ActivityDetailPresentationController>& router,
                                     std::int64_t entityID, const Navigation& navigationController);
    static void showZovaPlusPager(const std::shared_ptr<ActivityDetailPresentationController>& router,
                                  const std::vector<ZovaPlusEntry>& entries, std::int64_t entityID,
                                  const Navigation& navigationController);

    // A pager it opened is closing: passed on to the delegate, if any.
    void scrollPageDidClose() override;

private:
    // Each route, once the info's type chose it.
    void routeRecommendation(const ActivityEntityInfo& info, std::int64_t entityID, const Navigation& navigation, bool modal,
                             const std::string& eventFrom, std::int64_t eventFromID);
    void routeCourse(std::int64_t entityID, const Navigation& navigation, bool modal);
    void routeProgram(const ActivityEntityInfo& info, const Navigation& navigation, bool modal);
    void routeEvent(const ActivityEntityInfo& info, const Navigation& navigation, bool modal);
    void routeEventSession(const ActivityEntityInfo& info, const Navigation& navigation);
    void routeLeaderboard(const ActivityEntityInfo& info, const Navigation& navigation, bool modal, bool improveMyRank);
    void routeWrapper(const ActivityEntityInfo& info, const Navigation& navigation, bool modal);
    void routeAsset(const ActivityEntityInfo& info, std::int64_t entityID, const Navigation& navigation, bool modal,
                    const std::string& eventFrom, std::int64_t eventFromID);
    void routeZovaPlus(const ActivityEntityInfo& info, std::int64_t entityID, const Navigation& navigation,
                       const std::string& eventFrom);

    // The steps the routes share. Push or wrap: pushed, or the root of a new navigation
    // controller presented (full screen when asked); nothing without a navigation controller.
    void pushOrWrap(const std::shared_ptr<platform::ViewController>& screen, const Navigation& navigation, bool modal,
                    bool fullScreen);
    // The done button leads, the close button trails; both send closeModalView to the router.
    void addDoneButton(platform::ViewController& screen);
    void addCloseButton(platform::ViewController& screen);
    // Presented as a form sheet at the kind's scaled size.
    static void presentFormSheet(const Navigation& sheet, Modal kind, const Navigation& navigation);

    std::weak_ptr<ActivityDetailPresentationControllerDelegate> delegate_;
};

}  // namespace zova
