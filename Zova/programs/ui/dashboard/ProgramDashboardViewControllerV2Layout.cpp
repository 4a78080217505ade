// The dashboard's layout (its section provider over ProgramDashboardLayout), its data source and
// the snapshot step.

#include <atomic>
#include <string>

#include "Platform/runtime/Fatal.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/layouts/CompositionalLayout.hpp"
#include "Zova/api/NUVConsole.hpp"
#include "Zova/kit/ReadableSideMargin.hpp"
#include "Zova/kit/SectionBackgroundDecorationView.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/ProgramDashboardDataController.hpp"
#include "Zova/programs/ui/dashboard/ComplianceActivityCircle.hpp"
#include "Zova/programs/ui/dashboard/ProgramDashboardCells.hpp"
#include "Zova/programs/ui/dashboard/ProgramDashboardLayout.hpp"
#include "Zova/programs/ui/dashboard/ProgramDashboardSnapshot.hpp"
#include "Zova/programs/ui/dashboard/ProgramDashboardViewControllerV2.hpp"

namespace zova {

namespace {

// The layout only asks for sections the data source holds: another index is a programming error,
// the end in the dev build; in release one log line, and the section is laid out as a plain list.
void dashboardLayoutUnknownSection(std::size_t index) {
    const std::string message = "Section cannot be determined for no: " + std::to_string(index) + "!!!";
#ifndef NDEBUG
    platform::detail::fatal(message);
#else
    static std::atomic<bool> logged{false};
    if (!logged.exchange(true)) NUVConsole::write(NUVConsole::Level::Error, message);
#endif
}

}  // namespace

std::shared_ptr<platform::CompositionalLayout> ProgramDashboardViewControllerV2::makeLayout() {
    auto weak = weakSelf();
    auto layout = std::make_shared<platform::CompositionalLayout>(
        [weak](std::size_t section, const platform::LayoutEnvironment& environment) -> std::optional<platform::LayoutSection> {
            auto screen = weak.lock();
            if (!screen) return std::nullopt;
            return screen->sectionLayout(section, environment);
        });
    layout->registerDecorationView<SectionBackgroundDecorationView>(ProgramDashboardLayout::BackgroundDecorationKind);
    return layout;
}

double ProgramDashboardViewControllerV2::sideInset() {
    return readableSideMargin(*view(), ProgramDashboardLayout::CompactSideInset);
}

std::optional<platform::LayoutSection> ProgramDashboardViewControllerV2::sectionLayout(std::size_t section,
                                                                                     const platform::LayoutEnvironment& environment) {
    auto kind = dataSource ? dataSource->sectionIdentifier(section) : std::nullopt;
    if (!kind) {
        dashboardLayoutUnknownSection(section);
        return ProgramDashboardLayout::insetGroupedList(environment, false);
    }
    const double inset = sideInset();
    std::optional<ProgramDashboardLayout::ComplianceGrid> compliance;
    if (*kind == SectionKind::programCalendarTasks && programDataController) {
        ProgramDashboardLayout::ComplianceGrid grid;
        // The rows the section holds, open or not, say it all: the snapshot put the warning in
        // when the program shows one and the streak row when its periods are months, so the
        // layout never works the compliance rules out again (and always matches the rows).
        bool monthly = false;
        for (const auto& item : dataSource->snapshot(SectionKind::programCalendarTasks).items()) {
            switch (item.kind()) {
                case ProgramCellIdentifier::Case::programComplainceActivityCell: ++grid.circles; break;
                case ProgramCellIdentifier::Case::programWarningMessageCell: grid.warning = true; break;
                case ProgramCellIdentifier::Case::programComplianceStreakCell: monthly = true; break;
                default: break;
            }
        }
        // The kind says only how many circles go in a row.
        grid.columns = static_cast<std::size_t>(ComplianceActivityCircle::itemsPerRow(
            monthly ? ComplianceActivityCircle::ActivityType::monthly : ComplianceActivityCircle::ActivityType::quarterly,
            platform::TraitCollection::current().preferredContentSizeCategory));
        grid.streak = monthly;
        compliance = grid;
    }
    return ProgramDashboardLayout::section(*kind, environment, inset, compliance);
}

void ProgramDashboardViewControllerV2::configureDataSource() {
    auto weak = weakSelf();
    ProgramDashboardCells::Callbacks callbacks;
    callbacks.willExpandItem = [weak](const ProgramCellIdentifier& item) {
        if (auto screen = weak.lock()) screen->sectionExpanded(item);
    };
    callbacks.willCollapseItem = [weak](const ProgramCellIdentifier& item) {
        if (auto screen = weak.lock()) screen->sectionCollapsed(item);
    };
    callbacks.dataController = [weak]() -> std::shared_ptr<ProgramDashboardDataController> {
        auto screen = weak.lock();
        return screen ? screen->programDataController : nullptr;
    };
    dataSource = ProgramDashboardCells::configureDataSource(gridView(), std::move(callbacks));
}

void ProgramDashboardViewControllerV2::applySnapshot() {
    if (!dataSource) return;
    ProgramDashboardSnapshot::Inputs inputs{program, programWithDetails, history, streakLevel, programSectionExpandStatus,
                                            journeyAction(), historyAction()};
    // The sections go to the grid as one batch: one layout pass for all of them, not one each.
    // Each section's change names only its own rows, and a new section goes last, so together
    // they are one consistent batch.
    (void)gridView()->performBatchUpdates(
        [&] { ProgramDashboardSnapshot::apply(*dataSource, programDataController, inputs); });
}

}  // namespace zova
