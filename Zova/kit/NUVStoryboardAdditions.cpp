/*
 * Collects screen factories and segues per scene in one process-wide registry and hands them to
 * the toolkit when it builds a scene. Contributions go through openScene, which checks the scene's
 * name and that it is not built yet, and are stored in that scene's SceneState. The builder given
 * to the toolkit by registerScenes later replays them into the SceneResource and closes the scene.
 * The accessors and the instantiate functions go through load, which keeps one handle per scene.
 * So features have to contribute before anything causes their scene to be built.
 */
#include "Zova/kit/NUVStoryboardAdditions.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <utility>
#include <vector>

#include "Platform/runtime/Log.hpp"
#include "Platform/ui/controllers/ViewController.hpp"

namespace zova {

using platform::Log;
using platform::SceneResource;

namespace {

// The last one has no accessor: only its initial screen is made from it.
constexpr std::array<const char*, 9> SceneNames = {
    NUVStoryboardAdditions::MainStoryboardName,     NUVStoryboardAdditions::ForYouStoryboardName,
    NUVStoryboardAdditions::DiscoverStoryboardName, NUVStoryboardAdditions::LearnStoryboardName,
    NUVStoryboardAdditions::ProfileStoryboardName,  NUVStoryboardAdditions::LeaderboardStoryboardName,
    NUVStoryboardAdditions::EventStoryboardName,    NUVStoryboardAdditions::ZovaPlusStoryboardName,
    "ProgramDashboard"};

// What is known of one scene: its contributions, whether its builder has run, and the handle given
// out for it.
struct SceneState {
    // In the order contributed; the first of an identifier wins.
    std::vector<std::pair<std::string, SceneResource::Factory>> screens;
    // Source and identifier together are the key, so two screens may each have a segue of the same
    // identifier.
    struct SegueEntry {
        std::string source, identifier, destination;
        platform::Segue::Kind kind;
        bool fullScreen;
    };
    std::vector<SegueEntry> segues;
    // Set by the builder, not by load. registerScenes leaves it set; only resetForTesting opens a
    // built scene to contributions again.
    bool loaded = false;
    // Null until load first gets a handle; holding it here is what makes later calls answer the
    // same one.
    std::shared_ptr<SceneResource> handle;
};

// Map entries do not move when others are added, so a SceneState reference stays valid until
// resetForTesting clears the map.
struct Registry {
    std::map<std::string, SceneState, std::less<>> scenes;
    bool registered = false;
};

// Built on the first call, so it does not depend on the order in which static objects of different
// files are set up. It is never deleted, so nothing in it is destroyed at exit.
Registry& registry() {
    static auto* shared = new Registry();  // lives for the process, as the handles do
    return *shared;
}

// Lets callers use the class without a set-up call: load, openScene and hasScreen each come
// through here first.
void ensureRegistered() {
    if (!registry().registered) NUVStoryboardAdditions::registerScenes();
}

// The name must be one of SceneNames, since the map's operator[] would quietly create an empty
// entry for another.
std::shared_ptr<SceneResource> load(const char* name) {
    ensureRegistered();
    auto& state = registry().scenes[name];
    // A null answer is not remembered, so the next call asks the toolkit again.
    if (!state.handle) state.handle = SceneResource::named(name);
    return state.handle;
}

// Nothing is cached here: each call asks the scene for the controller again.
NUVStoryboardAdditions::Screen make(const char* scene, const char* identifier) {
    auto handle = load(scene);
    return handle ? handle->instantiateViewController(identifier) : nullptr;
}

}  // namespace

// Contributions survive a repeated call, because only the handles are dropped. The builder reads
// the registry when it runs, so screens added between registration and building are still
// included.
void NUVStoryboardAdditions::registerScenes() {
    auto& all = registry();
    all.registered = true;
    for (const char* name : SceneNames) {
        // Also creates the entry on the first pass. A handle from an earlier registration is let
        // go, so that load fetches a new one.
        all.scenes[name].handle.reset();
        // The builder captures the name, which points to a constant, and looks the state up when
        // it runs. A captured SceneState reference would dangle once resetForTesting clears the
        // map.
        SceneResource::registerScene(name, [name](SceneResource& scene) {
            auto& state = registry().scenes[name];
            // Closed before the lists are read: a later contribution would be missing from the
            // built scene, and one made during the loops could reallocate the vector being walked.
            state.loaded = true;
            // Passed on without moving, so the lists stay whole for hasScreen and for another
            // build after a new registration.
            for (auto& [identifier, factory] : state.screens) scene.addController(identifier, factory);
            // The first screen contributed is the scene's initial one.
            if (!state.screens.empty()) scene.setInitialIdentifier(state.screens.front().first);
            // Nothing here checks that the source or destination of a segue is among the scene's
            // screens.
            for (auto& segue : state.segues)
                scene.addSegue(segue.source, segue.identifier, segue.destination, segue.kind, segue.fullScreen);
        });
    }
}

// Clearing comes first, because registerScenes creates the entries anew; the other way round they
// would be lost.
void NUVStoryboardAdditions::resetForTesting() {
    registry().scenes.clear();
    registerScenes();
}

namespace {

// The scene's state while contributions are still taken; none (and one log line) otherwise.
SceneState* openScene(std::string_view scene, const std::string& what) {
    ensureRegistered();
    // Compares text, not pointers. Checking before the lookup below keeps unknown names from
    // adding entries to the map.
    if (std::find(SceneNames.begin(), SceneNames.end(), scene) == SceneNames.end()) {
        Log::error("kit", "no scene named " + std::string(scene) + " for " + what);
        return nullptr;
    }
    auto& state = registry().scenes[std::string(scene)];
    if (state.loaded) {
        Log::error("kit", "the scene " + std::string(scene) + " is loaded already; " + what + " comes too late");
        return nullptr;
    }
    return &state;
}

}  // namespace

// Duplicates are judged within one scene only. Adding "A" to "Learn" twice gives true, then false
// with the first factory kept, while "A" in "Profile" is still accepted.
bool NUVStoryboardAdditions::addScreen(std::string_view scene, std::string identifier, SceneResource::Factory factory) {
    SceneState* open = openScene(scene, "the screen " + identifier);
    if (!open) return false;
    auto& state = *open;
    auto same = [&](const auto& entry) { return entry.first == identifier; };
    if (std::any_of(state.screens.begin(), state.screens.end(), same)) {
        Log::error("kit", "the screen " + identifier + " of " + std::string(scene) + " was given twice; the first stays");
        return false;
    }
    // Moved only now, because the messages above still need the identifier.
    state.screens.emplace_back(std::move(identifier), std::move(factory));
    return true;
}

// Still answers after the scene is built, and logs nothing. Asking first lets a feature avoid the
// duplicate message of addScreen.
bool NUVStoryboardAdditions::hasScreen(std::string_view scene, std::string_view identifier) {
    ensureRegistered();
    auto found = registry().scenes.find(std::string(scene));
    // All nine entries exist after registration, so a miss means an unknown scene name. Using find
    // keeps the question from creating an entry.
    if (found == registry().scenes.end()) return false;
    const auto& screens = found->second.screens;
    return std::any_of(screens.begin(), screens.end(), [&](const auto& entry) { return entry.first == identifier; });
}

// A second segue "show" from screen "A" is refused even if its destination differs; "show" from
// screen "B" is accepted.
bool NUVStoryboardAdditions::addSegue(std::string_view scene, std::string sourceIdentifier, std::string identifier,
                                      std::string destinationIdentifier, platform::Segue::Kind kind, bool fullScreen) {
    SceneState* state = openScene(scene, "the segue " + identifier);
    if (!state) return false;
    auto same = [&](const SceneState::SegueEntry& entry) {
        return entry.source == sourceIdentifier && entry.identifier == identifier;
    };
    if (std::any_of(state->segues.begin(), state->segues.end(), same)) {
        Log::error("kit", "the segue " + identifier + " from " + sourceIdentifier + " was given twice; the first stays");
        return false;
    }
    // The values follow the field order of SegueEntry. Its first three are all strings, so
    // swapping them would still compile.
    state->segues.push_back({std::move(sourceIdentifier), std::move(identifier), std::move(destinationIdentifier), kind,
                             fullScreen});
    return true;
}

// These pass on what load returns, null included.
NUVStoryboardAdditions::Scene NUVStoryboardAdditions::mainStoryboard() { return load(MainStoryboardName); }
NUVStoryboardAdditions::Scene NUVStoryboardAdditions::forYouStoryboard() { return load(ForYouStoryboardName); }
NUVStoryboardAdditions::Scene NUVStoryboardAdditions::discoverStoryboard() { return load(DiscoverStoryboardName); }
NUVStoryboardAdditions::Scene NUVStoryboardAdditions::learnStoryboard() { return load(LearnStoryboardName); }
NUVStoryboardAdditions::Scene NUVStoryboardAdditions::profileStoryboard() { return load(ProfileStoryboardName); }
NUVStoryboardAdditions::Scene NUVStoryboardAdditions::leaderboardStoryboard() { return load(LeaderboardStoryboardName); }
NUVStoryboardAdditions::Scene NUVStoryboardAdditions::eventStoryboard() { return load(EventStoryboardName); }
NUVStoryboardAdditions::Scene NUVStoryboardAdditions::zovaPlusStoryboard() { return load(ZovaPlusStoryboardName); }

// Defines one member function per line below. The identifier must equal the one given to addScreen
// character for character; the compiler cannot notice a mismatch, which shows only when the screen
// is asked for.
#define ZOVA_SCREEN(factory, scene, identifier) \
    NUVStoryboardAdditions::Screen NUVStoryboardAdditions::factory() { return make(scene, identifier); }

ZOVA_SCREEN(instantiateTavixRootVC, MainStoryboardName, "SBIDTavixRootVC")
ZOVA_SCREEN(instantiateMainSignInVC, MainStoryboardName, "SBIDMainSignInVC")
ZOVA_SCREEN(instantiateRegisterNavVC, MainStoryboardName, "SBIDRegisterNavVC")
ZOVA_SCREEN(instantiateMaintenanceVC, MainStoryboardName, "SBIDMainMaintenanceVC")
ZOVA_SCREEN(instantiateMainSearchVC, MainStoryboardName, "SBIDMainSearchVC")
ZOVA_SCREEN(instantiateAllEventsVC, ForYouStoryboardName, "SBIDAllEventsVC")
ZOVA_SCREEN(instantiateContentLockedVC, ForYouStoryboardName, "SBIDContentLockedVC")
ZOVA_SCREEN(instantiateEventDetailCollectionVC, DiscoverStoryboardName, "SBIDEventDetailCollectionViewController")
ZOVA_SCREEN(instantiateEventDetailVC, DiscoverStoryboardName, "SBIDEventDetailViewController")
ZOVA_SCREEN(instantiateEventScheduleVC, DiscoverStoryboardName, "SBIDEventScheduleViewController")
ZOVA_SCREEN(instantiateEventSessionDetailVC, DiscoverStoryboardName, "SBIDEventSessionDetailVC")
ZOVA_SCREEN(instantiateWrapperCollectionDetailVC, DiscoverStoryboardName, "SBIDWrapperCollectionViewDetailVC")
ZOVA_SCREEN(instantiateOptionsVC, DiscoverStoryboardName, "optionsViewController")
ZOVA_SCREEN(instantiateCourseWorkVC, DiscoverStoryboardName, "CourseWorkCollectionViewController")
ZOVA_SCREEN(instantiateExpansionTextVC, DiscoverStoryboardName, "SBIDExpansionTextVC")
ZOVA_SCREEN(instantiateCollectionProgressVC, DiscoverStoryboardName, "SBIDCollectionProgressVC")
ZOVA_SCREEN(instantiateLearnGuidedLearning, LearnStoryboardName, "SBIDLearnAssetGuidedLearningTavix")
ZOVA_SCREEN(instantiateLearnAssetDetailVC, LearnStoryboardName, "SBIDLearnAssetDetailCollectionVC")
ZOVA_SCREEN(instantiateLearnAssetDetailSearchVC, LearnStoryboardName, "SBIDLearnAssetDetailSearchVC")
ZOVA_SCREEN(instantiateContentPlayersHTMLInteractivityVC, LearnStoryboardName, "SBIDContentPlayersHTMLInteractivityVC")
ZOVA_SCREEN(instantiateContentPlayersHTMLInteractivityChapterVC, LearnStoryboardName,
            "SBIDContentPlayersHTMLInteractivityChapterVC")
ZOVA_SCREEN(instantiatePDFVC, LearnStoryboardName, "SBIDContentPlayersPDFVC")
ZOVA_SCREEN(instantiateNUVAlertBannerViewController, LearnStoryboardName, "SBIDAlertBannerViewController")
ZOVA_SCREEN(instantiateLearnMoreVC, ProfileStoryboardName, "SBIDLearnMoreVC")
ZOVA_SCREEN(instantiateSearchTipsVC, ProfileStoryboardName, "SBIDSearchTipsVC")
ZOVA_SCREEN(instantiateProfileVC, ProfileStoryboardName, "SBIDProfileVC")
ZOVA_SCREEN(instantiateProfileAchievementDetailVC, ProfileStoryboardName, "ProfileAchievementDetailVC")
ZOVA_SCREEN(instantiateProfileAchievementHistoryVC, ProfileStoryboardName, "SBIDProfileAchievementHistoryVC")
ZOVA_SCREEN(instantiateProfileLanguageVC, ProfileStoryboardName, "SBIDProfileLanguageVC")
ZOVA_SCREEN(instantiateProfileStagingVC, ProfileStoryboardName, "SBIDProfileStagingVC")
ZOVA_SCREEN(instantiateProfileFeedbackVC, ProfileStoryboardName, "SBIDProfileFeedbackVC")
ZOVA_SCREEN(instantiateProfileFeedbackAttachmentDetailVC, ProfileStoryboardName,
            "SBIDProfileProfileFeedbackAttachmentDetailVC")
ZOVA_SCREEN(instantiateProfileFeedbackThankYouVC, ProfileStoryboardName, "SBIDProfileFeedbackThankYouVC")
ZOVA_SCREEN(instantiateProfileBadgesVC, ProfileStoryboardName, "SBIDProfileBadgesVC")
ZOVA_SCREEN(instantiateProfileAllBadgesVC, ProfileStoryboardName, "SBIDProfileAllBadgesVC")
ZOVA_SCREEN(instantiateProfileUnearnedBadgesVC, ProfileStoryboardName, "SBIDProfileUnearnedBadgesVC")
ZOVA_SCREEN(instantiateViewAsFilterVC, ProfileStoryboardName, "SBIDViewAsFilterViewController")
ZOVA_SCREEN(instantiateGetHelpSubmittedVC, ProfileStoryboardName, "SBIDProfileGetHelpSubmittedVC")
ZOVA_SCREEN(instantiateLeaderboardDetailTVC, LeaderboardStoryboardName, "SBIDNUVLeaderboardDetailView")
ZOVA_SCREEN(instantiateEventDetail, EventStoryboardName, "SIBNUVEventDetailVC")
ZOVA_SCREEN(instantiateCourseDetail, EventStoryboardName, "SBIDCourseDetailTVC")
ZOVA_SCREEN(instantiateEventVenueVC, EventStoryboardName, "SBIDEventVenueVC")
ZOVA_SCREEN(instantiateEventVenueTBDVC, EventStoryboardName, "SBIDEventVenueTBDVC")
ZOVA_SCREEN(instantiateZovaPlusScrollPageVC, ZovaPlusStoryboardName, "ZovaplusScrollPageVC")

#undef ZOVA_SCREEN

}  // namespace zova
