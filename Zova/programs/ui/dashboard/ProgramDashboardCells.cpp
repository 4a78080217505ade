/*
 * Turns the dashboard's row identities into configured cells and its section kinds into headers
 * and footers. configureDataSource makes one shared set of registrations and hands it to two
 * providers: the cell provider picks a registration by the row's case, and the supplementary
 * provider picks one by the section's kind. The registration's closure then reads the payload out
 * of the row and fills the cell. Cells are reused, so the configuring code sets or clears what an
 * earlier row may have left. Stored records are looked up again at configure time, because a row
 * can outlive its record.
 */
#include "Zova/programs/ui/dashboard/ProgramDashboardCells.hpp"

#include <vector>

#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/lists/diffable/GridDiffableDataSource.hpp"
#include "Platform/ui/lists/grid/GridListCell.hpp"
#include "Platform/ui/lists/grid/GridRegistration.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/kit/ViewHelpers.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/programs/data/ProgramDashboardDataController.hpp"
#include "Zova/programs/ui/dashboard/ProgramActivityHeaderCell.hpp"
#include "Zova/programs/ui/dashboard/ProgramDashboardOverviewCellV2.hpp"
#include "Zova/programs/ui/dashboard/ProgramDashboardStoredRecord.hpp"
#include "Zova/programs/ui/dashboard/ProgramProgressJourneyCell.hpp"
#include "Zova/programs/ui/dashboard/ProgramStreakCell.hpp"
#include "Zova/programs/ui/dashboard/ProgramWrapperCell.hpp"
#include "Zova/programs/ui/journeys/ComplianceActivityCircleItemCell.hpp"
#include "Zova/programs/ui/journeys/ProgramAction.hpp"
#include "Zova/programs/ui/journeys/ProgramActivityContentCell.hpp"
#include "Zova/programs/ui/journeys/ProgramDashboardActionCell.hpp"
#include "Zova/programs/ui/journeys/ProgramMoreResourcesHeaderCell.hpp"
#include "Zova/programs/ui/journeys/ProgramWarningMessageCell.hpp"
#include "Zova/programs/ui/journeys/ProgramWorkshopFooterView.hpp"
#include "Zova/search/ui/SearchCollectionsCollectionViewCell.hpp"
#include "Zova/search/ui/SearchResourcesCollectionViewCell.hpp"

namespace zova {

namespace {

using platform::CellAccessory;
using platform::CellRegistration;
using platform::SupplementaryRegistration;
using CellsItem = ProgramCellIdentifier;
using CellsCase = ProgramCellIdentifier::Case;

constexpr const char* CellsCompletedSpokenKey = "VST.ACCESSIBILITY.COMPLETED.TITLE";

// A further resource as its cell may read it: without its record once the store deleted that.
ProgramMoreResources cellsStoredResource(const ProgramMoreResources& resource) {
    // Works on a copy: the payload is part of the row's identity in the data source and must stay
    // as it was.
    ProgramMoreResources shown = resource;
    shown.entity = storedRecord<platform::ManagedObject>(resource.entity);
    return shown;
}

// One registration per row case, kept as long as the data source's providers.
struct DashboardRegistrations {
    // The payload accessors give null for a row of another case, so these closures test before
    // they configure. cell() below matches registration to case, which makes the test a guard
    // rather than a normal path.
    CellRegistration<ProgramDashboardOverviewCellV2, CellsItem> overview{[](auto& cell, const auto&, const CellsItem& item) {
        if (auto* payload = item.overview()) cell.configure(*payload);
    }};
    CellRegistration<ProgramProgressJourneyCell, CellsItem> progress{[](auto& cell, const auto&, const CellsItem& item) {
        if (auto* payload = item.progress()) cell.configure(*payload);
    }};
    CellRegistration<ProgramDashboardActionCell, CellsItem> action{[](auto& cell, const auto&, const CellsItem& item) {
        // The handler comes from the row passed in. Rows compare actions by name alone, so a
        // changed handler does not by itself make a different row.
        if (auto* payload = item.action()) cell.configure(payload->actionName, payload->actionHandler);
    }};
    CellRegistration<ProgramActivityHeaderCell, CellsItem> header{[](auto& cell, const auto&, const CellsItem& item) {
        if (auto* payload = item.activity()) cell.configure(*payload);
        // Runs after configure on each pass, so a reused header has its outline disclosure again
        // whatever it showed before.
        ProgramDashboardCells::configureHeaderAccessories(cell);
    }};
    CellRegistration<ProgramActivityContentCell, CellsItem> activity{[](auto& cell, const auto&, const CellsItem& item) {
        if (auto* payload = item.detail()) ProgramDashboardCells::configureActivityContentCell(cell, *payload);
    }};
    CellRegistration<ComplianceActivityCircleItemCell, CellsItem> compliance{
        ComplianceActivityCircleItemCell::LayoutName, [](auto& cell, const auto&, const CellsItem& item) {
            if (auto* payload = item.complianceActivity()) cell.configure(*payload);
        }};
    CellRegistration<ProgramStreakCell, CellsItem> streak{ProgramStreakCell::LayoutName, [](auto& cell, const auto&, const CellsItem& item) {
        // The data controller always gives a streak; an absent one draws as an empty streak.
        if (auto* payload = item.streak()) cell.configure(payload->value_or(ProgramStreak{}));
    }};
    CellRegistration<ProgramWarningMessageCell, CellsItem> warning{[](auto& cell, const auto&, const CellsItem& item) {
        if (auto* text = item.text()) cell.title()->setText(*text);
        // Set on each configure, outside the payload test, so the colour does not depend on what
        // the row holds.
        cell.setBackgroundColor(platform::SystemColor::secondarySystemGroupedBackground());
    }};
    CellRegistration<SearchCollectionsCollectionViewCell, CellsItem> collections{
        SearchCollectionsCollectionViewCell::LayoutName, [](auto& cell, const auto&, const CellsItem& item) {
            if (auto* payload = item.moreResources()) cell.configureCompact(cellsStoredResource(*payload));
            cell.setBackgroundColor(platform::SystemColor::secondarySystemGroupedBackground());
        }};
    CellRegistration<SearchResourcesCollectionViewCell, CellsItem> resources{
        SearchResourcesCollectionViewCell::LayoutName, [](auto& cell, const auto&, const CellsItem& item) {
            if (auto* payload = item.moreResources()) cell.configureCompact(cellsStoredResource(*payload));
            cell.setBackgroundColor(platform::SystemColor::secondarySystemGroupedBackground());
        }};
    CellRegistration<ProgramWrapperCell, CellsItem> wrapper{ProgramWrapperCell::LayoutName, [](auto& cell, const auto&, const CellsItem& item) {
        if (auto* payload = item.moreResources()) cell.configure(cellsStoredResource(*payload));
    }};

    // The closure is empty because the message needs the data controller, which only the
    // supplementary provider in configureDataSource can reach; it sets the text after dequeuing.
    SupplementaryRegistration<ProgramMoreResourcesHeaderCell> moreResourcesHeader{
        ProgramDashboardCells::MoreResourcesHeaderKind, [](auto&, const auto&, const auto&) {}};
    SupplementaryRegistration<ProgramWorkshopFooterView> workshopFooter{ProgramDashboardCells::WorkshopFooterKind,
                                                                        [](auto&, const auto&, const auto&) {}};
    // A list section asks for its footer under the grid's own kind.
    SupplementaryRegistration<ProgramWorkshopFooterView> workshopListFooter{platform::GridView::ElementKindSectionFooter,
                                                                            [](auto&, const auto&, const auto&) {}};

    // Dequeues with the registration members of this one object, so repeated requests for a case
    // use the same registration. The switch has no default, which lets the compiler warn when a
    // new case lacks a branch; a new case needs a registration above and a branch here.
    std::shared_ptr<platform::GridCell> cell(platform::GridView& grid, const platform::IndexPath& path, const CellsItem& item) const {
        switch (item.kind()) {
            case CellsCase::programOverviewCell: return grid.dequeueConfiguredReusableCell(overview, path, item);
            case CellsCase::programProgressCell: return grid.dequeueConfiguredReusableCell(progress, path, item);
            case CellsCase::programActionCell: return grid.dequeueConfiguredReusableCell(action, path, item);
            case CellsCase::programActivityHeaderCell: return grid.dequeueConfiguredReusableCell(header, path, item);
            case CellsCase::programActivityListCell: return grid.dequeueConfiguredReusableCell(activity, path, item);
            case CellsCase::programComplainceActivityCell: return grid.dequeueConfiguredReusableCell(compliance, path, item);
            case CellsCase::programComplianceStreakCell: return grid.dequeueConfiguredReusableCell(streak, path, item);
            case CellsCase::programWarningMessageCell: return grid.dequeueConfiguredReusableCell(warning, path, item);
            case CellsCase::programCollectionsCell: return grid.dequeueConfiguredReusableCell(collections, path, item);
            case CellsCase::programResourcesCell: return grid.dequeueConfiguredReusableCell(resources, path, item);
            case CellsCase::programWrapperCell: return grid.dequeueConfiguredReusableCell(wrapper, path, item);
        }
        // Reached only by a value outside the enum.
        return nullptr;
    }
};

// Makes a new view per call, since a view can sit in only one parent and so cannot be shared
// between cells. The symbol is built for the Body style at the given text size category, so it
// scales with the row's text.
std::shared_ptr<platform::ImageView> cellsAccessoryImage(const char* symbol, const platform::Color& tint,
                                                         platform::ContentSizeCategory category) {
    auto view = std::make_shared<platform::ImageView>(platform::systemImageNamed(
        symbol, platform::SymbolConfiguration::withTextStyle(platform::TextStyle::Body,
                                                             platform::SymbolConfiguration::Scale::Medium, category)));
    view->setTintColor(tint);
    // The row places custom accessories by their frame: the symbol's own size.
    const platform::Size size = view->intrinsicContentSize();
    // An empty intrinsic size, as when no image was found, leaves the frame alone. A symbol
    // measuring 20 by 18 gets the frame 0, 0, 20, 18.
    if (size.width > 0 && size.height > 0) view->setFrame({0, 0, size.width, size.height});
    return view;
}

CellAccessory cellsDisclosure(bool visible) {
    CellAccessory chevron = CellAccessory::disclosureIndicator();
    // Clear keeps its room, so rows with and without a stored object line up.
    if (!visible) chevron.tintColor = platform::Color::clear();
    return chevron;
}

// Walks from controller to program to current level to message, and a gap at any step gives an
// empty string. The caller can therefore set the result directly, which also clears the text of a
// reused header.
std::string cellsMoreResourcesMessage(const std::shared_ptr<ProgramDashboardDataController>& controller) {
    if (!controller || !controller->program) return {};
    auto level = controller->program->currentLevel();
    return level ? level->moreResourcesMessage().value_or(std::string()) : std::string();
}

}  // namespace

void ProgramDashboardCells::configureHeaderAccessories(platform::GridListCell& cell) {
    cell.setAccessories({CellAccessory::outlineDisclosure(CellAccessory::OutlineStyle::Header)});
}

// Works in three steps: reset what a reused cell may still show, apply the rule for the activity's
// kind, then set the spoken value. The resets must come first, because several branches below set
// nothing and rely on them.
void ProgramDashboardCells::configureActivityContentCell(ProgramActivityContentCell& cell, const ProgramActivityDetail& detail) {
    cell.titleLabel()->setText(detail.activityName);
    cell.subtitleLabel()->setText(std::nullopt);
    cell.titleLabel()->setTextColor(ProgramActivityContentCell::defaultTitleColor());

    // Read from the cell, so the accessory images follow the text size in force where the row is
    // shown.
    const auto category = ViewHelpers::contentSizeCategory(cell);
    const CellAccessory completedMark = CellAccessory::custom(
        cellsAccessoryImage("checkmark.circle.fill", platform::SystemColor::label(), category), CellAccessory::Placement::Trailing);
    const CellAccessory lock = CellAccessory::custom(
        cellsAccessoryImage("lock.fill", platform::SystemColor::systemGray(), category), CellAccessory::Placement::Trailing);
    // Workshops that are not completed, calendar tasks and unknown kinds add nothing later, so
    // this is what leaves them without accessories.
    cell.setAccessories({});

    // Completed is tested before locked. A row with both flags set gets the checkmark and a
    // chevron, keeps the default title colour and shows no lock.
    auto applyStateRule = [&] {
        if (detail.isCompleted) {
            // The chevron is visible only while the stored object can still be found; otherwise it
            // is drawn clear beside the checkmark.
            cell.setAccessories({completedMark, cellsDisclosure(storedRecord<platform::ManagedObject>(detail.managedObject) != nullptr)});
        } else if (detail.isLocked) {
            // A locked row gets no chevron at all, and its title is dimmed. The colour reset at
            // the top undoes this when the cell is reused for another row.
            cell.setAccessories({lock});
            cell.titleLabel()->setTextColor(platform::SystemColor::secondaryLabel());
        } else {
            cell.setAccessories({cellsDisclosure(true)});
        }
    };
    // Only list tasks, resources and other tasks follow the full state rule. Workshops take just
    // the completed mark, with neither lock nor chevron.
    switch (detail.activityType.kind()) {
        case NUVActivityType::Case::listTasks:
        case NUVActivityType::Case::resources: applyStateRule(); break;
        case NUVActivityType::Case::otherTasks: {
            auto task = storedRecord<NUVProgramTask>(detail.managedObject);
            // The due date needs an open task, a stored record and an end date. If one is missing,
            // the subtitle stays cleared from the reset above. A locked task that is not completed
            // still shows its date.
            if (!detail.isCompleted && task)
                if (auto end = task->localEndDateTimestamp())
                    cell.subtitleLabel()->setText(NUVDateAdditions::stringFromTemplate(NUVDateAdditions::dateFromTimeStamp(*end),
                                                                                       DueDateTemplate));
            applyStateRule();
            break;
        }
        case NUVActivityType::Case::workshops:
            if (detail.isCompleted) cell.setAccessories({completedMark});
            break;
        case NUVActivityType::Case::calendarTasks:
        case NUVActivityType::Case::unknown: break;
    }
    // Set for all kinds, and to an empty string when not completed, so a reused cell does not go
    // on being spoken as completed.
    cell.setAccessibilityValue(detail.isCompleted ? NUVLocalization::sharedLocalizer().localizedValueForKey(CellsCompletedSpokenKey)
                                                  : std::string());
}

std::shared_ptr<ProgramDashboardDataSource> ProgramDashboardCells::configureDataSource(
    const std::shared_ptr<platform::GridView>& collectionView, Callbacks callbacks) {
    // Both providers capture this pointer, so the registrations live as long as either closure
    // does.
    auto registrations = std::make_shared<const DashboardRegistrations>();
    auto source = ProgramDashboardDataSource::make(
        collectionView, [registrations](platform::GridView& grid, const platform::IndexPath& path, const CellsItem& item) {
            return registrations->cell(grid, path, item);
        });
    // The provider below is stored in the source itself. Capturing the source strongly there would
    // form a cycle and keep it alive for good.
    std::weak_ptr<ProgramDashboardDataSource> weakSource = source;
    // Taken out of callbacks on its own, leaving the two outline handlers in place to be moved
    // further down.
    auto dataController = std::move(callbacks.dataController);
    source->supplementaryViewProvider = [registrations, weakSource, dataController](
                                            platform::GridView& grid, const std::string& elementKind,
                                            const platform::IndexPath& path) -> std::shared_ptr<platform::ReusableView> {
        auto source = weakSource.lock();
        // Stays empty when the source is gone or has no section at that index. An empty optional
        // equals neither kind tested below, so such a request falls through to the plain view.
        auto kind = source ? source->sectionIdentifier(path.section) : std::nullopt;
        // A workshop section can ask under two element kinds, and each has its own registration
        // for the same footer class. The grid's section footer kind takes the list registration;
        // any other kind takes the one for WorkshopFooterKind.
        if (kind == ProgramDashboardSectionKind::programWorkshops)
            return grid.dequeueConfiguredReusableSupplementary(elementKind == platform::GridView::ElementKindSectionFooter
                                                                   ? registrations->workshopListFooter
                                                                   : registrations->workshopFooter,
                                                               path);
        if (kind == ProgramDashboardSectionKind::moreResources) {
            auto header = grid.dequeueConfiguredReusableSupplementary(registrations->moreResourcesHeader, path);
            // The controller is asked for on each request rather than captured once, so the
            // message comes from the one the screen holds at that moment. A missing callback or a
            // null controller ends as empty text.
            if (header) header->subTitle()->setText(cellsMoreResourcesMessage(dataController ? dataController() : nullptr));
            return header;
        }
        // Other sections get an empty view instead of null.
        return std::make_shared<platform::ReusableView>();
    };
    // Callbacks came in by value, so its handlers can be moved out here.
    source->setSectionSnapshotHandlers({std::move(callbacks.willExpandItem), std::move(callbacks.willCollapseItem)});
    return source;
}

}  // namespace zova
