#pragma once
// The screens of other features that the entity detail router and the Discover tab open, one
// hook per destination. Each is given what the screen needs and answers it configured; the
// feature that owns the screen installs it from its registration. An installed hook that answers
// none means the screen cannot be made: the route stops without feedback. Until a hook is
// installed its make function answers a ContentStandInViewController titled by the destination's
// class name, whose labels show what it was given. Main thread only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/runtime/Hook.hpp"
#include "Zova/events/data/NUVCourseMaterialType.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusRecords.hpp"

namespace platform {
class NavigationController;
class ViewController;
}  // namespace platform

namespace zova {

class NUVGuidedLearningUserData;
class NUVLeaderboard;
class NUVProgramSublevel;
class NUVProgramTask;
class NUVTrainingCourse;
class NUVTrainingEvent;
class NUVTrainingSession;
class ZOVAPlusScrollPageViewControllerDelegate;
struct ProgramWithDetails;

class ContentScreenHooks {
public:
    using Screen = std::shared_ptr<platform::ViewController>;
    using Collection = std::shared_ptr<NUVGuidedLearningUserData>;
    using Entries = std::vector<ZovaPlusEntry>;

    // The session detail: a found session (with the link to its event), or the stand-in record of
    // one missing from the store, or neither.
    struct SessionDetail {
        std::shared_ptr<NUVTrainingSession> session;
        bool showLinkToEvent = false;
        std::optional<UnavailableSession> unavailableSession;
    };
    // The short-video pager: the entries in their order, the one to open at, and who hears it close
    // (held weakly; none from Discover).
    struct ZovaPlusPager {
        Entries entries;
        std::optional<ZovaPlusEntry> selectedContent;
        std::optional<std::size_t> selectedIndex;
        std::weak_ptr<ZOVAPlusScrollPageViewControllerDelegate> delegate;
    };

    // Collection detail for a collection and its parent (configured for the collection), a task
    // (its sections loaded) or a sublevel (its sections loaded).
    static platform::Hook<Screen(const Collection& collection, const Collection& parent)>& collectionDetailHook();
    static platform::Hook<Screen(const std::shared_ptr<NUVProgramTask>& task)>& taskDetailHook();
    static platform::Hook<Screen(const std::shared_ptr<NUVProgramSublevel>& sublevel)>& sublevelDetailHook();
    // The wrapper's detail (it loads its sections); the wrapper list, given the wrappers (reloaded).
    static platform::Hook<Screen(const Collection& wrapper)>& wrapperDetailHook();
    static platform::Hook<Screen(const std::vector<Collection>& wrappers)>& wrapperListHook();
    // The collections that contain an item, as the options sheet's parent row lists them.
    static platform::Hook<Screen(const std::vector<Collection>& collections)>& parentCollectionsHook();
    // The session detail, an event's schedule, the training shell resource (its completed flag).
    static platform::Hook<Screen(const SessionDetail& detail)>& sessionDetailHook();
    static platform::Hook<Screen(const std::shared_ptr<NUVTrainingEvent>& event)>& eventScheduleHook();
    static platform::Hook<Screen(bool completed)>& trainingShellHook();
    // The event detail, the event's course work of a kind (built), the quiz of a course's
    // assessment, and the navigation controller with the sheet's toolbar that event sheets use.
    static platform::Hook<Screen(const std::shared_ptr<NUVTrainingEvent>& event)>& eventDetailHook();
    static platform::Hook<Screen(const std::shared_ptr<NUVTrainingEvent>& event, CourseWorkType kind)>& courseWorkHook();
    static platform::Hook<Screen(const std::shared_ptr<NUVTrainingCourse>& course, std::int64_t assessmentID,
                                 bool isQSPEnabled)>&
    quizHook();
    static platform::Hook<std::shared_ptr<platform::NavigationController>()>& sheetNavigationHook();
    // The program dashboard of the first program-with-details record.
    static platform::Hook<Screen(const ProgramWithDetails& details)>& programDashboardHook();
    // The leaderboard detail (plain table style).
    static platform::Hook<Screen(const std::shared_ptr<NUVLeaderboard>& leaderboard, bool showImproveMyRank)>&
    leaderboardDetailHook();
    // The short-video pager, the navigation controller it is shown in (given the pager as root),
    // and the grid of short videos.
    static platform::Hook<Screen(const ZovaPlusPager& pager)>& zovaPlusPagerHook();
    static platform::Hook<std::shared_ptr<platform::NavigationController>(const Screen& pager)>& zovaPlusNavigationHook();
    static platform::Hook<Screen(const Entries& entries)>& zovaPlusGridHook();

    // The screen for each destination: the installed hook's answer (none: the screen cannot be
    // made), else the stand-in. Class names of the destinations are the constants below.
    static Screen makeCollectionDetail(const Collection& collection, const Collection& parent);
    static Screen makeTaskDetail(const std::shared_ptr<NUVProgramTask>& task);
    static Screen makeSublevelDetail(const std::shared_ptr<NUVProgramSublevel>& sublevel);
    static Screen makeWrapperDetail(const Collection& wrapper);
    static Screen makeWrapperList(const std::vector<Collection>& wrappers);
    static Screen makeParentCollections(const std::vector<Collection>& collections);
    static Screen makeSessionDetail(const SessionDetail& detail);
    static Screen makeEventSchedule(const std::shared_ptr<NUVTrainingEvent>& event);
    static Screen makeTrainingShell(bool completed);
    static Screen makeEventDetail(const std::shared_ptr<NUVTrainingEvent>& event);
    static Screen makeCourseWork(const std::shared_ptr<NUVTrainingEvent>& event, CourseWorkType kind);
    static Screen makeQuiz(const std::shared_ptr<NUVTrainingCourse>& course, std::int64_t assessmentID, bool isQSPEnabled);
    // Never none: a plain navigation controller when the hook is not installed or answers none.
    static std::shared_ptr<platform::NavigationController> makeSheetNavigation();
    static Screen makeProgramDashboard(const ProgramWithDetails& details);
    static Screen makeLeaderboardDetail(const std::shared_ptr<NUVLeaderboard>& leaderboard, bool showImproveMyRank);
    static Screen makeZovaPlusPager(const ZovaPlusPager& pager);
    // Never none: the pager as root of a plain navigation controller without the hook.
    static std::shared_ptr<platform::NavigationController> makeZovaPlusNavigation(const Screen& pager);
    static Screen makeZovaPlusGrid(const Entries& entries);

    static constexpr const char* CollectionDetailClass = "CollectionDetailViewController";
    static constexpr const char* WrapperDetailClass = "WrapperCollectionDetailViewController";
    static constexpr const char* WrapperListClass = "CollectionWrapperListViewController";
    static constexpr const char* ParentCollectionsClass = "ParentCollectionsViewController";
    static constexpr const char* SessionDetailClass = "EventSessionDetailViewController";
    static constexpr const char* EventScheduleClass = "EventScheduleViewController";
    static constexpr const char* TrainingShellClass = "TEShellResourceViewController";
    static constexpr const char* EventDetailClass = "EventDetailCollectionViewController";
    static constexpr const char* CourseWorkClass = "CourseWorkCollectionViewController";
    static constexpr const char* QuizClass = "NUVCourseQSPViewController";
    static constexpr const char* ProgramDashboardClass = "ProgramDashboardViewControllerV2";
    static constexpr const char* LeaderboardDetailClass = "LeaderboardDetailViewController";
    static constexpr const char* ZovaPlusPagerClass = "ZOVAPlusScrollPageViewController";
    static constexpr const char* ZovaPlusGridClass = "ZOVAPlusSeeAllViewController";
};

}  // namespace zova
