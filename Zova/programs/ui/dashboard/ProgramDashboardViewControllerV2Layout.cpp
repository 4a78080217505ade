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
    auto root = view();
    const auto traits = root->traitCollection();
    if (traits.horizontalSizeClass != platform::SizeClass::Regular) return ProgramDashboardLayout::CompactSideInset;
    // The guide has a frame only once a constraint uses it; else its edge by the toolkit's own rule.
    const auto guide = root->readableContentGuide()->layoutFrame();
    if (guide.width() > 0) return guide.minX();
    return platform::LayoutGuide::readableContentInsets(root->bounds().width(), root->layoutMargins(),
                                                        traits.preferredContentSizeCategory)
        .left;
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
        const auto& compliant = programDataController->program;
        const bool monthly = compliant && compliant->hasMonthlyCompliancePeriods();
        // Every circle the section holds, open or not: the kind says only how many go in a row.
        for (const auto& item : dataSource->snapshot(SectionKind::programCalendarTasks).items())
            if (item.kind() == ProgramCellIdentifier::Case::programComplainceActivityCell) ++grid.circles;
        grid.columns = static_cast<std::size_t>(ComplianceActivityCircle::itemsPerRow(
            monthly ? ComplianceActivityCircle::ActivityType::monthly : ComplianceActivityCircle::ActivityType::quarterly,
            platform::TraitCollection::current().preferredContentSizeCategory));
        grid.warning = compliant && compliant->shouldShowComplianceWarning();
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
    ProgramDashboardSnapshot::apply(*dataSource, programDataController, inputs);
}

}  // namespace zova
