/*
 * Checks how screens and segues are contributed to named scenes, and how the factory functions
 * create screens from them. A test first adds builders under a scene name and an identifier;
 * loading a scene closes it to further additions, and from then on each request for a screen runs
 * its builder again. Contributions and loaded scenes are static state, so the fixture resets them
 * around every test. Refusals and failed lookups show in two ways, as a false or null result and
 * as a log line.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/runtime/Log.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"

namespace kit_storyboardtest {

using platform::Log;
using platform::SceneResource;
using platform::ViewController;
using zova::NUVStoryboardAdditions;

// Collects the text of log entries for as long as it lives. The sink points back at this object,
// so it must not be copied or moved, and the destructor installs an empty sink before lines goes
// away. The sink is static, so use one collector at a time.
class KitLogLines {
public:
    KitLogLines() {
        Log::setSink([this](const Log::Entry& entry) {
            // Entries of other categories are dropped, which keeps the exact line counts in the
            // tests free of unrelated logging.
            if (entry.category == "kit" || entry.category == "ui") lines.emplace_back(entry.text);
        });
    }
    ~KitLogLines() { Log::setSink({}); }
    std::vector<std::string> lines;
};

class NUVStoryboardAdditionsTest : public ::testing::Test {
protected:
    // Resetting beforehand matters as much as afterwards: a scene already loaded by other code in
    // the same process would refuse the additions a test begins with.
    void SetUp() override { NUVStoryboardAdditions::resetForTesting(); }
    void TearDown() override { NUVStoryboardAdditions::resetForTesting(); }
};

struct Factory {
    // A plain function pointer, so the table takes static functions without arguments.
    NUVStoryboardAdditions::Screen (*make)();
    const char* scene;
    const char* identifier;
};

// Every factory with the scene and identifier it must ask for.
const Factory Factories[] = {
    {NUVStoryboardAdditions::instantiateTavixRootVC, "Main", "SBIDTavixRootVC"},
    {NUVStoryboardAdditions::instantiateMainSignInVC, "Main", "SBIDMainSignInVC"},
    {NUVStoryboardAdditions::instantiateRegisterNavVC, "Main", "SBIDRegisterNavVC"},
    {NUVStoryboardAdditions::instantiateMaintenanceVC, "Main", "SBIDMainMaintenanceVC"},
    {NUVStoryboardAdditions::instantiateMainSearchVC, "Main", "SBIDMainSearchVC"},
    {NUVStoryboardAdditions::instantiateAllEventsVC, "ForYou", "SBIDAllEventsVC"},
    {NUVStoryboardAdditions::instantiateContentLockedVC, "ForYou", "SBIDContentLockedVC"},
    {NUVStoryboardAdditions::instantiateEventDetailCollectionVC, "Discover", "SBIDEventDetailCollectionViewController"},
    {NUVStoryboardAdditions::instantiateEventScheduleVC, "Discover", "SBIDEventScheduleViewController"},
    {NUVStoryboardAdditions::instantiateEventSessionDetailVC, "Discover", "SBIDEventSessionDetailVC"},
    {NUVStoryboardAdditions::instantiateWrapperCollectionDetailVC, "Discover", "SBIDWrapperCollectionViewDetailVC"},
    {NUVStoryboardAdditions::instantiateOptionsVC, "Discover", "optionsViewController"},
    {NUVStoryboardAdditions::instantiateCourseWorkVC, "Discover", "CourseWorkCollectionViewController"},
    {NUVStoryboardAdditions::instantiateExpansionTextVC, "Discover", "SBIDExpansionTextVC"},
    {NUVStoryboardAdditions::instantiateLearnGuidedLearning, "Learn", "SBIDLearnAssetGuidedLearningTavix"},
    {NUVStoryboardAdditions::instantiateLearnAssetDetailVC, "Learn", "SBIDLearnAssetDetailCollectionVC"},
    {NUVStoryboardAdditions::instantiateLearnAssetDetailSearchVC, "Learn", "SBIDLearnAssetDetailSearchVC"},
    {NUVStoryboardAdditions::instantiateContentPlayersHTMLInteractivityVC, "Learn", "SBIDContentPlayersHTMLInteractivityVC"},
    {NUVStoryboardAdditions::instantiateContentPlayersHTMLInteractivityChapterVC, "Learn",
     "SBIDContentPlayersHTMLInteractivityChapterVC"},
    {NUVStoryboardAdditions::instantiatePDFVC, "Learn", "SBIDContentPlayersPDFVC"},
    {NUVStoryboardAdditions::instantiateNUVAlertBannerViewController, "Learn", "SBIDAlertBannerViewController"},
    {NUVStoryboardAdditions::instantiateLearnMoreVC, "Profile", "SBIDLearnMoreVC"},
    {NUVStoryboardAdditions::instantiateSearchTipsVC, "Profile", "SBIDSearchTipsVC"},
    {NUVStoryboardAdditions::instantiateProfileVC, "Profile", "SBIDProfileVC"},
    {NUVStoryboardAdditions::instantiateProfileAchievementDetailVC, "Profile", "ProfileAchievementDetailVC"},
    {NUVStoryboardAdditions::instantiateProfileAchievementHistoryVC, "Profile", "SBIDProfileAchievementHistoryVC"},
    {NUVStoryboardAdditions::instantiateProfileLanguageVC, "Profile", "SBIDProfileLanguageVC"},
    {NUVStoryboardAdditions::instantiateProfileStagingVC, "Profile", "SBIDProfileStagingVC"},
    {NUVStoryboardAdditions::instantiateProfileFeedbackVC, "Profile", "SBIDProfileFeedbackVC"},
    {NUVStoryboardAdditions::instantiateProfileFeedbackAttachmentDetailVC, "Profile",
     "SBIDProfileProfileFeedbackAttachmentDetailVC"},
    {NUVStoryboardAdditions::instantiateProfileFeedbackThankYouVC, "Profile", "SBIDProfileFeedbackThankYouVC"},
    {NUVStoryboardAdditions::instantiateProfileBadgesVC, "Profile", "SBIDProfileBadgesVC"},
    {NUVStoryboardAdditions::instantiateProfileAllBadgesVC, "Profile", "SBIDProfileAllBadgesVC"},
    {NUVStoryboardAdditions::instantiateProfileUnearnedBadgesVC, "Profile", "SBIDProfileUnearnedBadgesVC"},
    {NUVStoryboardAdditions::instantiateViewAsFilterVC, "Profile", "SBIDViewAsFilterViewController"},
    {NUVStoryboardAdditions::instantiateGetHelpSubmittedVC, "Profile", "SBIDProfileGetHelpSubmittedVC"},
    {NUVStoryboardAdditions::instantiateLeaderboardDetailTVC, "Leaderboard", "SBIDNUVLeaderboardDetailView"},
    {NUVStoryboardAdditions::instantiateEventDetail, "Event", "SIBNUVEventDetailVC"},
    {NUVStoryboardAdditions::instantiateCourseDetail, "Event", "SBIDCourseDetailTVC"},
    {NUVStoryboardAdditions::instantiateEventVenueVC, "Event", "SBIDEventVenueVC"},
    {NUVStoryboardAdditions::instantiateEventVenueTBDVC, "Event", "SBIDEventVenueTBDVC"},
    {NUVStoryboardAdditions::instantiateZovaPlusScrollPageVC, "ZovaPlus", "ZovaplusScrollPageVC"},
};

TEST_F(NUVStoryboardAdditionsTest, EveryFactoryAsksItsSceneForItsIdentifier) {
    // Everything is added before the first factory runs, because creating a screen loads its scene
    // and a loaded scene refuses additions. Adding and creating in a single loop would fail at the
    // second row of Main. The pairs must also be distinct, since a repeated one is refused.
    for (auto& f : Factories)
        ASSERT_TRUE(NUVStoryboardAdditions::addScreen(f.scene, f.identifier, [] { return std::make_shared<ViewController>(); }));
    for (auto& f : Factories) {
        auto screen = f.make();
        // A factory that asks for something outside the table gives null and stops here. One that
        // asks for another row's screen gets past this and is caught by the comparisons of
        // identifier and scene name.
        ASSERT_TRUE(screen) << f.identifier;
        EXPECT_EQ(screen->sceneIdentifier(), f.identifier);
        ASSERT_TRUE(screen->sceneResource());
        EXPECT_EQ(screen->sceneResource()->name(), f.scene) << f.identifier;
    }
}

TEST_F(NUVStoryboardAdditionsTest, AScreenIsNewOnEveryCallFromOneSceneLoad) {
    int made = 0;
    // The builder counts its own runs, which shows whether a screen was built anew or handed out
    // again.
    ASSERT_TRUE(NUVStoryboardAdditions::addScreen("Event", "SIBNUVEventDetailVC", [&made] {
        ++made;
        return std::make_shared<ViewController>();
    }));
    // Loading the scene builds no screen by itself: made is 2 after the two factory calls below,
    // one for each.
    auto scene = NUVStoryboardAdditions::eventStoryboard();
    ASSERT_TRUE(scene);
    auto first = NUVStoryboardAdditions::instantiateEventDetail();
    auto second = NUVStoryboardAdditions::instantiateEventDetail();
    // Both are checked before they are dereferenced further down. Two null results would also
    // compare equal and hide the real failure.
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(made, 2);
    EXPECT_EQ(first->sceneResource(), scene);
    EXPECT_EQ(second->sceneResource(), scene);
    EXPECT_EQ(NUVStoryboardAdditions::eventStoryboard(), scene) << "the handle is kept";
    // A screen asking the toolkit for the scene by name gets the same scene.
    EXPECT_EQ(SceneResource::named("Event"), scene);
}

TEST_F(NUVStoryboardAdditionsTest, RefusedContributionsAndUnknownIdentifiersLogAndGiveNone) {
    // Installed before the first call, so the counts cover the whole test: 2 after the two refused
    // additions, 3 after the late one and 4 after the identifier that has no screen.
    KitLogLines log;
    // Makes a builder whose screens carry the given title, so a test can tell which contribution
    // was used. The inner lambda copies the title because the parameter is gone by the time the
    // builder runs.
    auto tagged = [](std::string title) {
        return [title] {
            auto screen = std::make_shared<ViewController>();
            screen->setTitle(title);
            return screen;
        };
    };
    // Asking does not load the scene, so the addition that follows is still accepted.
    EXPECT_FALSE(NUVStoryboardAdditions::hasScreen("Main", "ARViewController"));
    EXPECT_TRUE(NUVStoryboardAdditions::addScreen("Main", "ARViewController", tagged("first")));
    // Asking first lets a screen two features share be added once, without the refusal's log line.
    EXPECT_TRUE(NUVStoryboardAdditions::hasScreen("Main", "ARViewController"));
    // An identifier counts within its own scene, so Learn does not have the one given to Main. For
    // the unknown scene the question is answered with false and adds no log line, unlike an
    // attempt to add to it.
    EXPECT_FALSE(NUVStoryboardAdditions::hasScreen("Learn", "ARViewController"));
    EXPECT_FALSE(NUVStoryboardAdditions::hasScreen("Settings", "ARViewController"));
    EXPECT_FALSE(NUVStoryboardAdditions::addScreen("Main", "ARViewController", tagged("second")));
    EXPECT_FALSE(NUVStoryboardAdditions::addScreen("Settings", "SBIDSettingsVC", tagged("none")));
    ASSERT_EQ(log.lines.size(), 2u);

    // Screens that load a scene themselves find what was contributed, the first of an identifier.
    auto ar = SceneResource::named("Main")->instantiateViewController("ARViewController");
    ASSERT_TRUE(ar);
    EXPECT_EQ(ar->title(), "first");

    // Loaded now: a late contribution is refused, and an identifier nobody gave is none.
    EXPECT_FALSE(NUVStoryboardAdditions::addScreen("Main", "SBIDMainSignInVC", tagged("late")));
    EXPECT_EQ(log.lines.size(), 3u);
    // The refused late builder was not kept, so the factory finds nothing under this identifier
    // and returns null.
    EXPECT_EQ(NUVStoryboardAdditions::instantiateMainSignInVC(), nullptr);
    EXPECT_EQ(log.lines.size(), 4u);
    // Other scenes still take contributions until they are loaded.
    EXPECT_TRUE(NUVStoryboardAdditions::addScreen("Learn", "SBIDContentPlayersPDFVC", tagged("pdf")));
    // The result is dereferenced directly, so this line relies on the addition just above having
    // been accepted.
    EXPECT_EQ(NUVStoryboardAdditions::instantiatePDFVC()->title(), "pdf");
}

TEST_F(NUVStoryboardAdditionsTest, ContributedSeguesJoinTheSceneAndFollowTheScreensRules) {
    KitLogLines log;
    // Here the titles tell which destination a segue leads to.
    auto titled = [](std::string title) {
        return [title] {
            auto screen = std::make_shared<ViewController>();
            screen->setTitle(title);
            return screen;
        };
    };
    ASSERT_TRUE(NUVStoryboardAdditions::addScreen("Main", "SBIDMainSignInVC", titled("sign in")));
    // Two possible destinations are added, so that the repeated segue below can name a different
    // one and the title shows which was kept.
    ASSERT_TRUE(NUVStoryboardAdditions::addScreen("Main", "SBIDNextVC", titled("next")));
    ASSERT_TRUE(NUVStoryboardAdditions::addScreen("Main", "SBIDOtherVC", titled("other")));
    // The last argument asks for full screen. It travels with the segue and comes out again as
    // isFullScreen in prepareForSegue, where the source records it.
    EXPECT_TRUE(NUVStoryboardAdditions::addSegue("Main", "SBIDMainSignInVC", "showNext", "SBIDNextVC",
                                                 platform::Segue::Kind::Present, true));
    // The same segue again keeps the first destination; an unknown scene is refused.
    EXPECT_FALSE(NUVStoryboardAdditions::addSegue("Main", "SBIDMainSignInVC", "showNext", "SBIDOtherVC",
                                                  platform::Segue::Kind::Present));
    EXPECT_FALSE(NUVStoryboardAdditions::addSegue("Settings", "SBIDMainSignInVC", "showNext", "SBIDNextVC",
                                                  platform::Segue::Kind::Show));
    // One line for each refusal; the accepted segue logged nothing.
    EXPECT_EQ(log.lines.size(), 2u);

    // A screen that asks for the segue hears prepareForSegue with the first destination; it refuses
    // the show itself (it is in no window).
    class Source : public ViewController {
    public:
        // Records the question and allows the segue. Returning false would end it here, and
        // prepareForSegue would not be reached.
        bool shouldPerformSegue(const std::string& identifier, platform::Object*) override {
            asked.push_back(identifier);
            return true;
        }
        // The segue is passed by reference for this call, so the values are copied out and checked
        // after performSegue has returned.
        void prepareForSegue(platform::Segue& segue, platform::Object*) override {
            destinationTitle = segue.destination()->title();
            fullScreen = segue.isFullScreen();
        }
        std::vector<std::string> asked;
        std::string destinationTitle;
        bool fullScreen = false;
    };
    // Fetching the scene loads it, so the segues had to be added by now.
    auto scene = NUVStoryboardAdditions::mainStoryboard();
    ASSERT_TRUE(scene);
    auto source = std::make_shared<Source>();
    // This source is made by hand and not by the scene, so it has to be told where it comes from.
    // The segue was added under this scene and identifier, and the origin is what ties the two
    // together.
    source->setSceneOrigin(scene, "SBIDMainSignInVC");
    // No segue has this identifier, so the attempt ends before shouldPerformSegue and asked stays
    // empty.
    source->performSegue("showMissing", source);
    EXPECT_TRUE(source->asked.empty());
    source->performSegue("showNext", source);
    EXPECT_EQ(source->asked, std::vector<std::string>{"showNext"});
    EXPECT_EQ(source->destinationTitle, "next");
    EXPECT_TRUE(source->fullScreen);

    // Once loaded, the scene takes no more segues.
    EXPECT_FALSE(NUVStoryboardAdditions::addSegue("Main", "SBIDNextVC", "showOther", "SBIDOtherVC",
                                                  platform::Segue::Kind::Show));
}

}  // namespace kit_storyboardtest
