#pragma once
// The program detail in a phone window over a navigation controller, against the store filled from
// the local back end with program 70 of store 7 as the case describes it (ProgramDetailRoutes),
// its badges stored through the achievements import. The badge hook records what it opens.

#include <atomic>
#include <memory>
#include <vector>

#include "Platform/ui/lists/table/ListView.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeUserData.hpp"
#include "Zova/achievements/data/NUVAchievementPersistentService.hpp"
#include "Zova/programs/ui/NUVProgramScreens.hpp"
#include "Zova/programs/ui/journeys/ProgramDetailViewController.hpp"
#include "tests/Zova/programs/ui/dashboard/screen/DashboardScreenTestSupport.hpp"
#include "tests/Zova/telemetry/data/StoredEventsTestSupport.hpp"
#include "tests/support/backend/ProgramDetailRoutes.hpp"

namespace programdetailtest {

using zova::ProgramDetailViewController;
using Kind = ProgramDetailViewController::SectionKind;
using Detail = zovatest::ProgramDetailRoutes;

class ProgramDetailTest : public dashboardscreentest::DashboardScreenTest {
protected:
    void SetUp() override {
        DashboardScreenTest::SetUp();
        detail = std::make_unique<Detail>(backend());
        zova::NUVProgramScreens::badgeDetailHook().install([this](const zova::NUVProgramScreens::BadgeDetail& shown) {
            openedBadges.push_back(shown.badge);
            return std::make_shared<platform::ViewController>();
        });
    }
    void TearDown() override {
        zova::NUVProgramScreens::badgeDetailHook().reset();
        detail.reset();
        DashboardScreenTest::TearDown();
    }

    // The program stored as the back end describes it (and its routes answering so from now on),
    // with its history when `withHistory`.
    void store(const Detail::Program& program, bool withHistory = false) {
        detail->serve(program);
        if (!program.badges.empty()) {
            std::atomic<bool> saved{false};
            zova::NUVAchievementPersistentService::updateAchievementsBadges(Detail::badgeDefinitions(program), Detail::learnerBadges(program),
                                                                           [&](const auto&) { saved = true; });
            ASSERT_TRUE(settleUntil([&] { return saved.load(); }));
        }
        std::atomic<bool> done{false};
        zova::NUVProgramsNetworkService::fetchProgramsListWithProgramID(Detail::ProgramID, Detail::StoreID, [&](const auto&) { done = true; });
        ASSERT_TRUE(settleUntil([&] { return done.load(); }));
        if (withHistory) {
            done = false;
            zova::NUVProgramsNetworkService::fetchProgramHistoryWithProgramID(Detail::ProgramID, Detail::StoreID,
                                                                            [&](const auto&) { done = true; });
            ASSERT_TRUE(settleUntil([&] { return done.load(); }));
        }
        settle();
        clearLog();
    }

    // Made and given the ids; waits for the store's answer.
    std::shared_ptr<ProgramDetailViewController> loaded() {
        auto screen = std::make_shared<ProgramDetailViewController>();
        screen->setProgramWithUlmarProgramID(Detail::ProgramID, Detail::StoreID);
        EXPECT_TRUE(settleUntil([&] { return screen->program != nullptr; }));
        return screen;
    }
    bool quiet(const std::shared_ptr<ProgramDetailViewController>& screen) {
        bool ok = settleUntil([&] { return !screen->isRefreshAlreadyInProgress && zova::NUVNetworkService::runningServicesCount() == 0; });
        settle();
        return ok;
    }
    // Loaded, pushed, refreshed and laid out.
    std::shared_ptr<ProgramDetailViewController> open() {
        auto screen = loaded();
        navigation->pushViewController(screen, false);
        driver->runUntilIdle();
        EXPECT_TRUE(quiet(screen));
        layOut(*screen);
        return screen;
    }
    void layOut(ProgramDetailViewController& screen) {
        driver->settle();
        screen.view()->layoutIfNeeded();
    }

    static std::optional<std::size_t> indexOf(ProgramDetailViewController& screen, Kind kind) {
        screen.sortSections();
        for (std::size_t i = 0; i < screen.sections.size(); ++i)
            if (screen.sections[i] == kind) return i;
        return std::nullopt;
    }
    static std::size_t rows(ProgramDetailViewController& screen, Kind kind) {
        auto section = indexOf(screen, kind);
        return section ? screen.listView()->numberOfRows(*section) : 0;
    }
    // A tap on the row as shown (scrolled to first); whether a cell was there to tap.
    bool tapRow(ProgramDetailViewController& screen, Kind kind, std::size_t row) {
        auto section = indexOf(screen, kind);
        if (!section) return false;
        auto list = screen.listView();
        const auto path = platform::IndexPath::forRow(row, *section);
        list->scrollToRow(path, 0, false);
        layOut(screen);
        auto cell = list->cellForRow(path);
        if (!cell) return false;
        bool tapped = driver->tap(cell);
        settle();
        return tapped;
    }
    std::shared_ptr<platform::ViewController> top() const { return navigation->topViewController(); }
    // The attributes of each stored "SubLevelViewedEvent", oldest first.
    std::vector<platform::Dictionary> sublevelViewedEvents() {
        std::vector<platform::Dictionary> found;
        for (const auto& event : storedeventstest::storedEventsIn(events_))
            if (event.name == std::optional<std::string>("SubLevelViewedEvent")) found.push_back(event.attributes);
        return found;
    }

    std::unique_ptr<Detail> detail;
    std::vector<std::shared_ptr<zova::NUVAchievementBadgeUserData>> openedBadges;
};

}  // namespace programdetailtest
