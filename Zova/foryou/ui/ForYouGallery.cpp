#include "Zova/foryou/ui/ForYouGallery.hpp"

#include <memory>
#include <string>

#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/foryou/ui/ForYouViewController.hpp"
#include "Zova/kit/VestraNavigationController.hpp"
#include "Zova/programs/ui/journeys/LearningPathScreenGallery.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/streaks/data/NUVStreakLevel.hpp"
#include "Zova/streaks/data/NUVStreaksPersistentService.hpp"
#include "Zova/streaks/data/NUVWeeklyStreak.hpp"

namespace zova {

namespace {

// An active streak of five weeks with this week done, and its level.
void forYouGalleryStreak() {
    static bool stored = false;
    if (stored) return;
    stored = true;
    auto context = NUVStreaksPersistentService::store().mainObjectContext();
    auto learner = NUVAppSession::sharedSession().learnerID();
    if (!context || !learner) return;
    auto streak = context->insert<NUVWeeklyStreak>();
    streak->setLearnerID(*learner);
    streak->setWeekOfTheYear(NUVStreaksPersistentService::periodNumber(NUVStreaksPersistentService::ShowWeeklyStreaksKey));
    streak->setCount(5);
    streak->setPrevCount(4);
    streak->setMaxCount(6);
    streak->setComplete(true);
    auto level = context->insert<NUVStreakLevel>();
    level->setLevel(4);
    level->setTitleKey(std::string("STREAK.LEVEL.REGULAR.TITLE"));
    level->setMessageKey(std::string("STREAK.LEVEL.REGULAR.MESSAGE"));
    (void)context->save();
}

}  // namespace

void registerForYouGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("foryou.upNext", [](platform::Window& window) {
        useLearningPathGalleryStore();
        forYouGalleryStreak();
        window.setRootViewController(VestraNavigationController::withRoot(std::make_shared<ForYouViewController>()));
    });
}

}  // namespace zova
