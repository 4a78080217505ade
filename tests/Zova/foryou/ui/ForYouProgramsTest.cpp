// For You's programs over the store filled from the local back end (programs 10, 20 and 30 of
// store 7): one progress card per stored program, the programs' task cards (new and due-soon
// tasks, then the open sublevel), the separator hidden on the last, and what a tap opens: the
// program's dashboard (presented in its own navigation controller at compact width, pushed at
// regular width) or the task's collection screen, pushed.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/DeviceProfile.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Zova/discover/ui/ContentScreenHooks.hpp"
#include "Zova/foryou/ui/ForYouViewController.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/programs/ui/journeys/ProgramTaskCollectionViewCell.hpp"
#include "Zova/programs/ui/journeys/ProgramsProgressCell.hpp"
#include "tests/Zova/programs/ui/dashboard/screen/DashboardScreenTestSupport.hpp"

namespace foryouprogramstest {
namespace {

using zova::ForYouViewController;
using Section = ForYouViewController::Section;

class ForYouProgramsTest : public dashboardscreentest::DashboardScreenTest {
protected:
    void SetUp() override {
        DashboardScreenTest::SetUp();
        // The fixtures' content is not stored here, so their tasks and sublevels are stored as
        // unavailable: made available, as a refresh that finds the content stores them.
        for (std::int64_t programID : {10, 20, 30}) {
            std::atomic<bool> done{false};
            zova::NUVProgramPersistenceService::fetchProgramByUlmarProgramID(programID, dashboardscreentest::StoreID, [&](const auto& program) {
                if (program) {
                    for (const auto& task : program->tasks().objects()) task->setIsVisible(true);
                    if (auto sublevel = program->currentSublevel()) sublevel->setIsVisible(std::nullopt);
                    EXPECT_TRUE(program->managedObjectContext()->save());
                }
                done = true;
            });
            ASSERT_TRUE(settleUntil([&] { return done.load(); }));
        }
        settle();
    }
    std::shared_ptr<ForYouViewController> open() {
        auto screen = std::make_shared<ForYouViewController>();
        navigation->pushViewController(screen, false);
        driver->runUntilIdle();
        EXPECT_TRUE(settleUntil([&] { return !screen->programDetails.empty(); }));
        settle();
        screen->view()->layoutIfNeeded();
        return screen;
    }
    static std::optional<std::size_t> sectionOf(const ForYouViewController& screen, Section kind) {
        const auto kinds = screen.dataSource->snapshot().sectionIdentifiers();
        for (std::size_t i = 0; i < kinds.size(); ++i)
            if (kinds[i] == kind) return i;
        return std::nullopt;
    }
    std::shared_ptr<platform::GridCell> shown(ForYouViewController& screen, Section kind, std::size_t item) {
        auto section = sectionOf(screen, kind);
        if (!section) return nullptr;
        auto grid = screen.collectionView();
        const auto path = platform::IndexPath::forItem(item, *section);
        grid->scrollToItem(path, 0, false);
        driver->runUntilIdle();
        screen.view()->layoutIfNeeded();
        return grid->cellForItem(path);
    }
    bool tap(ForYouViewController& screen, Section kind, std::size_t item) {
        auto cell = shown(screen, kind, item);
        if (!cell) return false;
        bool tapped = driver->tap(cell);
        settle();
        return tapped;
    }
};

TEST_F(ForYouProgramsTest, OneProgressCardPerProgramAndTheProgramsTaskCards) {
    auto screen = open();
    auto stored = storedDetails();
    ASSERT_TRUE(stored);
    std::vector<std::string> titles;
    for (const auto& details : screen->programDetails) titles.push_back(details.program->title().value_or(""));
    EXPECT_EQ(titles, (std::vector<std::string>{"Monthly Store Compliance", "Opt-in Leadership Program", "Quarterly Store Compliance"}));
    for (std::size_t i = 0; i < titles.size(); ++i) {
        auto card = std::dynamic_pointer_cast<zova::ProgramsProgressCell>(shown(*screen, Section::Programs, i));
        ASSERT_TRUE(card) << i;
        EXPECT_EQ(card->programNameLabel()->text(), titles[i]);
        // Sized by a card of its own layout at the list's width less the side insets.
        EXPECT_DOUBLE_EQ(card->frame().width(), screen->collectionView()->bounds().width() - 2 * ForYouViewController::SideInset);
        EXPECT_GT(card->frame().height(), 60);
    }

    // Each program's open new and due-soon tasks, then its open sublevel; the last card has no line.
    const auto& cards = screen->programTaskCards;
    ASSERT_FALSE(cards.empty());
    std::size_t sublevels = 0;
    for (const auto& record : cards) {
        if (auto task = std::dynamic_pointer_cast<zova::NUVProgramTask>(record)) {
            EXPECT_FALSE(task->completed().value_or(false));
            EXPECT_TRUE(task->isNew() || task->isDueSoon()) << task->title().value_or("");
        } else {
            ASSERT_TRUE(std::dynamic_pointer_cast<zova::NUVProgramSublevel>(record));
            ++sublevels;
        }
    }
    EXPECT_GE(sublevels, 1u);
    for (std::size_t i = 0; i < cards.size(); ++i) {
        auto card = std::dynamic_pointer_cast<zova::ProgramTaskCollectionViewCell>(shown(*screen, Section::ProgramTasks, i));
        ASSERT_TRUE(card) << i;
        EXPECT_EQ(card->separatorView()->isHidden(), i + 1 == cards.size()) << i;
    }
}

TEST_F(ForYouProgramsTest, AProgressCardOpensItsDashboardPresentedAtCompactWidthAndPushedAtRegular) {
    auto screen = open();
    ASSERT_TRUE(tap(*screen, Section::Programs, 0));
    auto presented = std::dynamic_pointer_cast<platform::NavigationController>(navigation->presentedViewController());
    ASSERT_TRUE(presented);
    auto dashboard = std::dynamic_pointer_cast<zova::ProgramDashboardViewControllerV2>(presented->topViewController());
    ASSERT_TRUE(dashboard);
    EXPECT_EQ(dashboard->program->ulmarProgramID(), screen->programDetails.front().program->ulmarProgramID());
    navigation->dismiss(false);
    settle();

    app->applyProfile(platform::DeviceProfile::tablet());
    settle();
    ASSERT_TRUE(tap(*screen, Section::Programs, 2));
    EXPECT_FALSE(navigation->presentedViewController());
    auto pushed = std::dynamic_pointer_cast<zova::ProgramDashboardViewControllerV2>(navigation->topViewController());
    ASSERT_TRUE(pushed);
    EXPECT_EQ(pushed->program->ulmarProgramID(), screen->programDetails.back().program->ulmarProgramID());
}

TEST_F(ForYouProgramsTest, ATaskOrSublevelCardPushesItsCollectionScreen) {
    auto screen = open();
    ASSERT_FALSE(screen->programTaskCards.empty());
    ASSERT_TRUE(std::dynamic_pointer_cast<zova::NUVProgramTask>(screen->programTaskCards.front()));
    ASSERT_TRUE(std::dynamic_pointer_cast<zova::NUVProgramSublevel>(screen->programTaskCards.back()));
    // The cards are read again on return (an opened task is viewed, so no longer new): the last
    // card of the list as it stands then.
    for (bool last : {true, false}) {
        SCOPED_TRACE(last ? "sublevel" : "task");
        ASSERT_TRUE(settleUntil([&] { return !screen->programTaskCards.empty(); }));
        ASSERT_TRUE(tap(*screen, Section::ProgramTasks, last ? screen->programTaskCards.size() - 1 : 0));
        auto top = navigation->topViewController();
        ASSERT_NE(top, screen);
        EXPECT_EQ(top->className(), zova::ContentScreenHooks::CollectionDetailClass);
        EXPECT_FALSE(navigation->presentedViewController());
        navigation->popViewController(false);
        settle();
    }
}

}  // namespace
}  // namespace foryouprogramstest
