#pragma once
// The one place where the screens of the app's scene resources are made. Each of the nine scenes
// is registered with the toolkit under its name and built, on its first use, from the screens the
// features contributed to it (addScreen, from their registration in the app wiring); the first
// screen contributed to a scene is its initial one. The kit cannot
// name the features' screen types, so every factory answers the toolkit's controller and the caller
// checks its type; an identifier nobody contributed gives none and one log line. Main thread only.

#include <memory>
#include <string>
#include <string_view>

#include "Platform/ui/resources/SceneResource.hpp"

namespace platform {
class ViewController;
}

namespace zova {

class NUVStoryboardAdditions {
public:
    using Screen = std::shared_ptr<platform::ViewController>;
    using Scene = std::shared_ptr<platform::SceneResource>;

    static constexpr const char* MainStoryboardName = "Main";
    static constexpr const char* ForYouStoryboardName = "ForYou";
    static constexpr const char* DiscoverStoryboardName = "Discover";
    static constexpr const char* LearnStoryboardName = "Learn";
    static constexpr const char* ProfileStoryboardName = "Profile";
    static constexpr const char* LeaderboardStoryboardName = "Leaderboard";
    static constexpr const char* EventStoryboardName = "Event";
    static constexpr const char* ZovaPlusStoryboardName = "ZovaPlus";

    // A feature's screen for a scene. Refused (false, one log line) for a scene that is not one of
    // the nine or was loaded already (its handle lives for the process); an identifier given twice
    // keeps the first factory.
    static bool addScreen(std::string_view scene, std::string identifier, platform::SceneResource::Factory factory);
    // Whether a screen of that identifier was contributed to the scene (screens shared by several
    // features are added by whichever comes first).
    static bool hasScreen(std::string_view scene, std::string_view identifier);
    // A segue between two screens of a scene, refused as addScreen refuses; a segue given twice
    // from the same screen keeps the first.
    static bool addSegue(std::string_view scene, std::string sourceIdentifier, std::string identifier,
                         std::string destinationIdentifier, platform::Segue::Kind kind, bool fullScreen = false);

    // Each loads its scene once and answers the same handle afterwards.
    static Scene mainStoryboard();
    static Scene forYouStoryboard();
    static Scene discoverStoryboard();
    static Scene learnStoryboard();
    static Scene profileStoryboard();
    static Scene leaderboardStoryboard();
    static Scene eventStoryboard();
    static Scene zovaPlusStoryboard();

    // "Main"
    static Screen instantiateTavixRootVC();
    static Screen instantiateMainSignInVC();
    static Screen instantiateRegisterNavVC();
    static Screen instantiateMaintenanceVC();
    static Screen instantiateMainSearchVC();
    // "ForYou"
    static Screen instantiateAllEventsVC();
    static Screen instantiateContentLockedVC();
    // "Discover"
    static Screen instantiateEventDetailCollectionVC();
    static Screen instantiateEventDetailVC();
    static Screen instantiateEventScheduleVC();
    static Screen instantiateEventSessionDetailVC();
    static Screen instantiateWrapperCollectionDetailVC();
    static Screen instantiateOptionsVC();
    static Screen instantiateCourseWorkVC();
    static Screen instantiateExpansionTextVC();
    static Screen instantiateCollectionProgressVC();
    // "Learn"
    static Screen instantiateLearnGuidedLearning();
    static Screen instantiateLearnAssetDetailVC();
    static Screen instantiateLearnAssetDetailSearchVC();
    static Screen instantiateContentPlayersHTMLInteractivityVC();
    static Screen instantiateContentPlayersHTMLInteractivityChapterVC();
    // A navigation stack whose top screen is the PDF player.
    static Screen instantiatePDFVC();
    static Screen instantiateNUVAlertBannerViewController();
    // "Profile"
    static Screen instantiateLearnMoreVC();
    static Screen instantiateSearchTipsVC();
    static Screen instantiateProfileVC();
    static Screen instantiateProfileAchievementDetailVC();
    static Screen instantiateProfileAchievementHistoryVC();
    static Screen instantiateProfileLanguageVC();
    static Screen instantiateProfileStagingVC();
    // A navigation stack whose first screen is the feedback screen.
    static Screen instantiateProfileFeedbackVC();
    static Screen instantiateProfileFeedbackAttachmentDetailVC();
    static Screen instantiateProfileFeedbackThankYouVC();
    static Screen instantiateProfileBadgesVC();
    static Screen instantiateProfileAllBadgesVC();
    static Screen instantiateProfileUnearnedBadgesVC();
    static Screen instantiateViewAsFilterVC();
    static Screen instantiateGetHelpSubmittedVC();
    // "Leaderboard"
    static Screen instantiateLeaderboardDetailTVC();
    // "Event"
    static Screen instantiateEventDetail();
    static Screen instantiateCourseDetail();
    static Screen instantiateEventVenueVC();
    static Screen instantiateEventVenueTBDVC();
    // "ZovaPlus"
    static Screen instantiateZovaPlusScrollPageVC();

    // Registers the nine scenes with the toolkit (each time it is called: after the toolkit's own
    // reset in tests); the accessors and addScreen call it on first use.
    static void registerScenes();
    // Forgets every contribution and loaded handle and registers the scenes again (tests).
    static void resetForTesting();
};

}  // namespace zova
