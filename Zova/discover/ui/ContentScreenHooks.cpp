#include "Zova/discover/ui/ContentScreenHooks.hpp"

#include <utility>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Zova/discover/ui/ContentStandInViewController.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/leaderboards/data/NUVLeaderboard.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramPersistenceService.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"

namespace zova {

namespace {

using Fact = ContentStandInViewController::Fact;

// A title "Basics" with ID 42 gives "Basics (ID 42)"; a missing or empty title with no ID gives
// "untitled".
std::string contentScreenNamed(const std::optional<std::string>& title, std::optional<std::int64_t> id) {
    std::string text = title && !title->empty() ? *title : "untitled";
    if (id) text += " (ID " + std::to_string(*id) + ")";
    return text;
}

// Tells two cases apart: "none" means there is no collection, while "untitled" means one whose
// metadata or title is missing.
std::string contentScreenCollection(const ContentScreenHooks::Collection& collection) {
    if (!collection) return "none";
    auto meta = collection->guidedLearningMetaData();
    return contentScreenNamed(meta ? std::optional<std::string>(meta->title()) : std::nullopt, collection->guidedLearningID());
}

std::string contentScreenEvent(const std::shared_ptr<NUVTrainingEvent>& event) {
    return event ? contentScreenNamed(event->title(), event->eventID()) : "none";
}

std::string contentScreenFlag(bool flag) { return flag ? "true" : "false"; }

std::string contentScreenEntry(const ZovaPlusEntry& entry) {
    // An entry can exist without an asset, so the pointer is tested before its title and ID are
    // read.
    if (!entry.zovaPlusAsset) return "none";
    return contentScreenNamed(entry.zovaPlusAsset->title(), entry.zovaPlusAsset->assetID());
}

// Starts with the count, then gives the asset IDs in order. Three entries with IDs 7, none and 9
// read "3: 7 - 9", the dash holding the place of the one without an ID; an empty list reads "0".
std::string contentScreenEntries(const ContentScreenHooks::Entries& entries) {
    std::string text = std::to_string(entries.size());
    if (entries.empty()) return text;
    text += ":";
    for (const auto& entry : entries)
        text += " " + (entry.zovaPlusAsset && entry.zovaPlusAsset->assetID() ? std::to_string(*entry.zovaPlusAsset->assetID())
                                                                              : std::string("-"));
    return text;
}

ContentScreenHooks::Screen contentScreenStandIn(const char* destination, std::vector<Fact> facts) {
    return std::make_shared<ContentStandInViewController>(destination, std::move(facts));
}

// The hook's answer when installed (none included), else the stand-in.
template <class HookType, class... Args>
ContentScreenHooks::Screen contentScreenMake(HookType& hook, const char* destination, std::vector<Fact> facts,
                                             const Args&... args) {
    if (hook.isInstalled()) {
        auto answer = hook(args...);
        return answer ? *answer : nullptr;
    }
    return contentScreenStandIn(destination, std::move(facts));
}

}  // namespace

using Screen = ContentScreenHooks::Screen;
using Collection = ContentScreenHooks::Collection;
using Entries = ContentScreenHooks::Entries;
using SessionDetail = ContentScreenHooks::SessionDetail;
using ZovaPlusPager = ContentScreenHooks::ZovaPlusPager;

// A function-local static is created on the first call, so a hook can be installed during start-up
// whatever order the files' globals are initialised in. Returning a reference lets the installer
// and the maker work on the same object. The return type stands before the class qualifier, where
// the class's own type names are not yet in scope, so the signatures below rely on the aliases
// above.
#define ZOVA_CONTENT_SCREEN_HOOK(name, signature)       \
    platform::Hook<signature>& ContentScreenHooks::name() { \
        static platform::Hook<signature> hook;          \
        return hook;                                    \
    }

// The comma between the parameters sits inside parentheses, so the preprocessor keeps the
// signature as one argument. A comma outside them, as in a bare template argument list, would
// split it.
ZOVA_CONTENT_SCREEN_HOOK(collectionDetailHook, Screen(const Collection&, const Collection&))
ZOVA_CONTENT_SCREEN_HOOK(taskDetailHook, Screen(const std::shared_ptr<NUVProgramTask>&))
ZOVA_CONTENT_SCREEN_HOOK(sublevelDetailHook, Screen(const std::shared_ptr<NUVProgramSublevel>&))
ZOVA_CONTENT_SCREEN_HOOK(wrapperDetailHook, Screen(const Collection&))
ZOVA_CONTENT_SCREEN_HOOK(wrapperListHook, Screen(const std::vector<Collection>&))
ZOVA_CONTENT_SCREEN_HOOK(parentCollectionsHook, Screen(const std::vector<Collection>&))
ZOVA_CONTENT_SCREEN_HOOK(sessionDetailHook, Screen(const SessionDetail&))
ZOVA_CONTENT_SCREEN_HOOK(eventScheduleHook, Screen(const std::shared_ptr<NUVTrainingEvent>&))
ZOVA_CONTENT_SCREEN_HOOK(trainingShellHook, Screen(bool))
ZOVA_CONTENT_SCREEN_HOOK(eventDetailHook, Screen(const std::shared_ptr<NUVTrainingEvent>&))
ZOVA_CONTENT_SCREEN_HOOK(courseWorkHook, Screen(const std::shared_ptr<NUVTrainingEvent>&, CourseWorkType))
ZOVA_CONTENT_SCREEN_HOOK(quizHook, Screen(const std::shared_ptr<NUVTrainingCourse>&, std::int64_t, bool))
ZOVA_CONTENT_SCREEN_HOOK(sheetNavigationHook, std::shared_ptr<platform::NavigationController>())
ZOVA_CONTENT_SCREEN_HOOK(programDashboardHook, Screen(const ProgramWithDetails&))
ZOVA_CONTENT_SCREEN_HOOK(leaderboardDetailHook, Screen(const std::shared_ptr<NUVLeaderboard>&, bool))
ZOVA_CONTENT_SCREEN_HOOK(zovaPlusPagerHook, Screen(const ZovaPlusPager&))
ZOVA_CONTENT_SCREEN_HOOK(zovaPlusNavigationHook, std::shared_ptr<platform::NavigationController>(const Screen&))
ZOVA_CONTENT_SCREEN_HOOK(zovaPlusGridHook, Screen(const Entries&))

#undef ZOVA_CONTENT_SCREEN_HOOK

ContentScreenHooks::Screen ContentScreenHooks::makeCollectionDetail(const Collection& collection, const Collection& parent) {
    // The facts go by name but the hook's arguments go by position, so collection and parent must
    // stay in the order of the hook's signature. A null parent reads as "none".
    return contentScreenMake(collectionDetailHook(), CollectionDetailClass,
                             {{"collection", contentScreenCollection(collection)}, {"parent", contentScreenCollection(parent)}},
                             collection, parent);
}

ContentScreenHooks::Screen ContentScreenHooks::makeTaskDetail(const std::shared_ptr<NUVProgramTask>& task) {
    return contentScreenMake(taskDetailHook(), CollectionDetailClass,
                             {{"task", task ? contentScreenNamed(task->title(), task->recommendationID()) : "none"}}, task);
}

ContentScreenHooks::Screen ContentScreenHooks::makeSublevelDetail(const std::shared_ptr<NUVProgramSublevel>& sublevel) {
    // The number shown is the recommendation ID, as for a task, so it should not be read as a
    // collection's guided learning ID.
    return contentScreenMake(sublevelDetailHook(), CollectionDetailClass,
                             {{"sublevel", sublevel ? contentScreenNamed(sublevel->title(), sublevel->recommendationID()) : "none"}},
                             sublevel);
}

ContentScreenHooks::Screen ContentScreenHooks::makeWrapperDetail(const Collection& wrapper) {
    return contentScreenMake(wrapperDetailHook(), WrapperDetailClass, {{"wrapper", contentScreenCollection(wrapper)}}, wrapper);
}

ContentScreenHooks::Screen ContentScreenHooks::makeWrapperList(const std::vector<Collection>& wrappers) {
    // Gives only the number of wrappers as a fact; the hook still receives the whole list.
    return contentScreenMake(wrapperListHook(), WrapperListClass, {{"wrappers", std::to_string(wrappers.size())}}, wrappers);
}

ContentScreenHooks::Screen ContentScreenHooks::makeParentCollections(const std::vector<Collection>& collections) {
    std::string listed = std::to_string(collections.size());
    // The text starts as a bare count, so the first item finds no colon and adds one; later items
    // find it and use a semicolon. Two collections read "2: A (ID 1); B (ID 2)", and colons within
    // titles change nothing because the first separator is already there. An empty list stays "0".
    for (const auto& collection : collections) listed += (listed.find(':') == std::string::npos ? ": " : "; ") + contentScreenCollection(collection);
    return contentScreenMake(parentCollectionsHook(), ParentCollectionsClass, {{"collections", listed}}, collections);
}

ContentScreenHooks::Screen ContentScreenHooks::makeSessionDetail(const SessionDetail& detail) {
    // Filled step by step because the number of facts varies: isChallengeCourse is added only when
    // there is an unavailable session to read it from.
    std::vector<Fact> facts;
    facts.emplace_back("session", detail.session ? contentScreenNamed(detail.session->title(), detail.session->sessionID()) : "none");
    facts.emplace_back("showLinkToEvent", contentScreenFlag(detail.showLinkToEvent));
    if (const auto& unavailable = detail.unavailableSession) {
        facts.emplace_back("unavailableSession", contentScreenNamed(unavailable->title, unavailable->sessionID));
        facts.emplace_back("isChallengeCourse", contentScreenFlag(unavailable->isChallengeCourse));
    } else {
        facts.emplace_back("unavailableSession", "none");
    }
    // The facts are moved out here, so nothing may read them afterwards; the hook gets the
    // untouched detail.
    return contentScreenMake(sessionDetailHook(), SessionDetailClass, std::move(facts), detail);
}

ContentScreenHooks::Screen ContentScreenHooks::makeEventSchedule(const std::shared_ptr<NUVTrainingEvent>& event) {
    return contentScreenMake(eventScheduleHook(), EventScheduleClass, {{"event", contentScreenEvent(event)}}, event);
}

ContentScreenHooks::Screen ContentScreenHooks::makeTrainingShell(bool completed) {
    return contentScreenMake(trainingShellHook(), TrainingShellClass, {{"completed", contentScreenFlag(completed)}}, completed);
}

ContentScreenHooks::Screen ContentScreenHooks::makeEventDetail(const std::shared_ptr<NUVTrainingEvent>& event) {
    return contentScreenMake(eventDetailHook(), EventDetailClass, {{"event", contentScreenEvent(event)}}, event);
}

ContentScreenHooks::Screen ContentScreenHooks::makeCourseWork(const std::shared_ptr<NUVTrainingEvent>& event, CourseWorkType kind) {
    // Only Post is tested, so every other kind is described as "prework".
    return contentScreenMake(courseWorkHook(), CourseWorkClass,
                             {{"event", contentScreenEvent(event)}, {"kind", kind == CourseWorkType::Post ? "postwork" : "prework"}},
                             event, kind);
}

ContentScreenHooks::Screen ContentScreenHooks::makeQuiz(const std::shared_ptr<NUVTrainingCourse>& course, std::int64_t assessmentID,
                                                        bool isQSPEnabled) {
    // The assessment ID is a plain number beside the course's own ID, so it is printed as it
    // stands, 0 included, and is present even when the course is null.
    return contentScreenMake(quizHook(), QuizClass,
                             {{"course", course ? contentScreenNamed(course->title(), course->courseID()) : "none"},
                              {"assessmentID", std::to_string(assessmentID)},
                              {"isQSPEnabled", contentScreenFlag(isQSPEnabled)}},
                             course, assessmentID, isQSPEnabled);
}

std::shared_ptr<platform::NavigationController> ContentScreenHooks::makeSheetNavigation() {
    // Two tests are needed: the first asks whether the hook answered at all, the second whether
    // that answer holds a controller. If either fails, a new empty controller is made, so this
    // method, unlike the screen makers, does not return null.
    if (auto answer = sheetNavigationHook()(); answer && *answer) return *answer;
    return std::make_shared<platform::NavigationController>();
}

ContentScreenHooks::Screen ContentScreenHooks::makeProgramDashboard(const ProgramWithDetails& details) {
    auto program = details.program;
    // The fact names just the program, while the hook is handed the complete details.
    return contentScreenMake(programDashboardHook(), ProgramDashboardClass,
                             {{"program", program ? contentScreenNamed(program->title(), program->ulmarProgramID()) : "none"}},
                             details);
}

ContentScreenHooks::Screen ContentScreenHooks::makeLeaderboardDetail(const std::shared_ptr<NUVLeaderboard>& leaderboard,
                                                                     bool showImproveMyRank) {
    return contentScreenMake(leaderboardDetailHook(), LeaderboardDetailClass,
                             {{"leaderboard", leaderboard ? contentScreenNamed(leaderboard->title(), leaderboard->leaderBoardID()) : "none"},
                              {"showImproveMyRank", contentScreenFlag(showImproveMyRank)}},
                             leaderboard, showImproveMyRank);
}

ContentScreenHooks::Screen ContentScreenHooks::makeZovaPlusPager(const ZovaPlusPager& pager) {
    // The selected content and the selected index are reported separately, and each may be missing
    // without the other. The delegate is held weakly, so "set" means only that it was alive at
    // this moment; a hook that wants to use it has to lock it again.
    return contentScreenMake(zovaPlusPagerHook(), ZovaPlusPagerClass,
                             {{"entries", contentScreenEntries(pager.entries)},
                              {"selectedContent", pager.selectedContent ? contentScreenEntry(*pager.selectedContent) : "none"},
                              {"selectedIndex", pager.selectedIndex ? std::to_string(*pager.selectedIndex) : "none"},
                              {"delegate", pager.delegate.lock() ? "set" : "none"}},
                             pager);
}

std::shared_ptr<platform::NavigationController> ContentScreenHooks::makeZovaPlusNavigation(const Screen& pager) {
    // Follows the same two tests as the sheet, but hands the pager to the hook, which has to place
    // it in the controller it returns. The fallback makes the pager the root.
    if (auto answer = zovaPlusNavigationHook()(pager); answer && *answer) return *answer;
    return platform::NavigationController::withRoot(pager);
}

ContentScreenHooks::Screen ContentScreenHooks::makeZovaPlusGrid(const Entries& entries) {
    return contentScreenMake(zovaPlusGridHook(), ZovaPlusGridClass, {{"entries", contentScreenEntries(entries)}}, entries);
}

}  // namespace zova
