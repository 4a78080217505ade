// The learning-path entry presenter's locked sheet and For You's weekly streak card in the screen
// catalogue, and their layouts and scene screen for the app.
//
// "programs.contentLocked": a tap on a locked entry, presented by the presenter over a plain
// screen (`--category a5` for the largest text, `--profile tablet` for the form sheet).
// "programs.streak.notStarted", ".lost", ".pending", ".completed": the card filled from a
// throwaway store's weekly streak and level records (`--category xxxL` for the stacked form).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Platform/runtime/RunLoop.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/animation/Animation.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/collections/data/ZOVAEntity.hpp"
#include "Zova/programs/ui/ProgramsRegistration.hpp"
#include "Zova/programs/cells/ProgramGalleryStore.hpp"
#include "Zova/programs/ui/journeys/ContentLockedViewController.hpp"
#include "Zova/programs/ui/journeys/LearnerPathDetailPresentationHandler.hpp"
#include "Zova/programs/ui/journeys/StreakCell.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/streaks/data/NUVStreakLevel.hpp"
#include "Zova/streaks/data/NUVWeeklyStreak.hpp"

namespace zova {

namespace {

constexpr std::int64_t PresentationGalleryPath = 9103;
constexpr double StreakGalleryInset = 16;

// The screen the sheet shows over; it keeps the presenter, as the path screen does.
class LockedGalleryHost : public platform::ViewController {
public:
    std::string_view className() const override { return "LockedGalleryHost"; }
    void viewDidLoad() override {
        view()->setBackgroundColor(platform::SystemColor::systemGroupedBackground());
        setTitle("New Hire Path");
    }
    std::shared_ptr<LearnerPathDetailPresentationHandler> presenter = std::make_shared<LearnerPathDetailPresentationHandler>();
};

void lockedGalleryShow(platform::Window& window) {
    auto host = std::make_shared<LockedGalleryHost>();
    auto navigation = platform::NavigationController::withRoot(host);
    window.setRootViewController(navigation);
    window.layoutIfNeeded();
    auto entry = std::make_shared<ZOVAEntity>(2011, 52011, AssetType::Resource);
    entry->isLocked = true;
    // The presenter animates; the picture wants the sheet in place.
    platform::Animation::setEndsImmediately(true);
    host->presenter->presentContentLocked(entry, navigation, "learningSeeAll", PresentationGalleryPath);
    while (platform::RunLoop::main().drainOnce() > 0) {
    }
    platform::Animation::setEndsImmediately(false);
    window.layoutIfNeeded();
}

struct StreakFacts {
    std::int64_t count;
    std::int64_t prevCount;
    std::int64_t maxCount;
    bool complete;
    std::optional<std::int64_t> level;
    const char* titleKey;
    const char* messageKey;
};

NUVPersistentStore& streakGalleryStore() {
    static std::unique_ptr<NUVPersistentStore> store = makeProgramGalleryStore();
    return *store;
}

// The card alone on the For You background, as wide as the phone's content.
class StreakGalleryHost : public platform::ViewController {
public:
    explicit StreakGalleryHost(StreakFacts facts) : facts_(facts) {}
    std::string_view className() const override { return "StreakGalleryHost"; }
    void viewDidLoad() override {
        view()->setBackgroundColor(platform::SystemColor::systemGroupedBackground());
        cell_ = StreakCell::loadFromLayout();
        if (!cell_) return;
        const auto& context = streakGalleryStore().mainObjectContext();
        auto streak = context->insert<NUVWeeklyStreak>();
        streak->setCount(facts_.count);
        streak->setPrevCount(facts_.prevCount);
        streak->setMaxCount(facts_.maxCount);
        streak->setComplete(facts_.complete);
        std::shared_ptr<NUVStreakLevel> level;
        if (facts_.level) {
            level = context->insert<NUVStreakLevel>();
            level->setLevel(*facts_.level);
            level->setTitleKey(std::string(facts_.titleKey));
            level->setMessageKey(std::string(facts_.messageKey));
        }
        view()->addSubview(cell_);
        cell_->configure(streak, level);
    }
    // Measured as a list sizes its cells: the width given, the height the content asks for.
    void viewDidLayoutSubviews() override {
        if (!cell_) return;
        const auto bounds = view()->bounds();
        const double width = bounds.size.width - 2 * StreakGalleryInset;
        const auto fitted = cell_->systemLayoutSizeFitting({width, 0}, platform::LayoutPriority::Required,
                                                           platform::LayoutPriority::FittingSizeLevel);
        cell_->setFrame({StreakGalleryInset, view()->safeAreaInsets().top + StreakGalleryInset, width, fitted.height});
    }

private:
    StreakFacts facts_;
    std::shared_ptr<StreakCell> cell_;
};

platform::ScreenCatalogue::Factory streakGalleryScreen(StreakFacts facts) {
    return [facts](platform::Window& window) {
        window.setRootViewController(platform::NavigationController::withRoot(std::make_shared<StreakGalleryHost>(facts)));
    };
}

}  // namespace

void registerLearnerPathPresentationLayouts() {
    StreakCell::registerLayout();
    ContentLockedViewController::registerLayout();
    (void)ContentLockedViewController::registerScreen();
}

void registerLearnerPathPresentationGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("programs.contentLocked", lockedGalleryShow);
    catalogue.registerScreen("programs.streak.notStarted",
                             streakGalleryScreen({0, 0, 0, false, 0, "STREAK.LEVEL.STARTER.TITLE", "STREAK.LEVEL.STARTER.MESSAGE"}));
    catalogue.registerScreen("programs.streak.lost", streakGalleryScreen({0, 5, 6, false, std::nullopt, "", ""}));
    catalogue.registerScreen("programs.streak.pending",
                             streakGalleryScreen({1, 0, 3, false, 1, "STREAK.LEVEL.STARTER.TITLE", "STREAK.LEVEL.STARTER.MESSAGE"}));
    catalogue.registerScreen("programs.streak.completed",
                             streakGalleryScreen({12, 11, 12, true, 8, "STREAK.LEVEL.DEVOTED.TITLE", "STREAK.LEVEL.DEVOTED.MESSAGE"}));
}

}  // namespace zova
