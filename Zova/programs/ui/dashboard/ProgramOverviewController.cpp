/*
 * Drives a short list whose rows are looked up through sections, never through a fixed index.
 * viewDidLoad fills that vector and the two asset fields together, then reloads; the list
 * callbacks read the same vector, so cells, headers, heights and taps agree on what each section
 * is. A tap goes through didSelectRow to openLearnMore, which hands the asset to the activity
 * router, or to leaveProgram, which presents the opt-out asset full screen. The program pointer
 * may be null throughout, in which case the sheet keeps just its summary section.
 */
#include "Zova/programs/ui/dashboard/ProgramOverviewController.hpp"

#include <string>

#include "Platform/foundation/TextTemplate.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/discover/ui/ActivityDetailPresentationController.hpp"
#include "Zova/discover/ui/ActivityEntityInfo.hpp"
#include "Zova/kit/AppViewControllerHelpers.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/SectionHeaderView.hpp"
#include "Zova/kit/ShowMoreCell.hpp"
#include "Zova/kit/ViewHelpers.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/ui/dashboard/ProgramOverviewCell.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"
#include "Zova/web/ui/WebViewViewController.hpp"

namespace zova {

namespace {

constexpr const char* overviewDoneKey = "VST.DONE.TITLE";
constexpr const char* overviewSummaryHeaderKey = "VST.PROGRAM.OVERVIEW.LABEL.TEXT";
constexpr const char* overviewManageHeaderKey = "VST.PROGRAM.OVERVIEW.MANAGE.TEXT";
constexpr const char* overviewLearnMoreKey = "VST.PROGRAM.OVERVIEW.LEARNMORE.TITLE";
constexpr const char* overviewLeaveKey = "VST.PROGRAM.OVERVIEW.LEAVEPROGRAM.TITLE";
constexpr const char* overviewAssetType = "ASSET";
constexpr const char* overviewLeaveProgramIDKey = "ulmarProgramID";

std::string overviewLocalized(const char* key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

}  // namespace

// Checks the raw value against the known cases instead of casting it, so 3 or -1 gives no value
// rather than an enum outside its range. The raw value isn't a section index: with no learn more
// asset, sections is {summary, manage} and manage sits at index 1, while raw value 1 still means
// learnMore.
std::optional<ProgramOverviewController::SectionKind> ProgramOverviewController::sectionKind(int rawValue) {
    switch (rawValue) {
        case 0: return SectionKind::summary;
        case 1: return SectionKind::learnMore;
        case 2: return SectionKind::manage;
        default: return std::nullopt;
    }
}

ProgramOverviewController::ProgramOverviewController(platform::ListView::Style style) : platform::ListViewController(style) {
    // Binds the action name that the Done button sends. The button names this controller as its
    // target and CloseAction as its action, so the name declared here and the one given in
    // viewDidLoad have to stay the same. The handler captures a bare this, as shared_from_this
    // can't be used during construction.
    declareAction(CloseAction, [this](platform::Object*, const platform::Event*) { close(); });
}

ProgramOverviewController::~ProgramOverviewController() = default;

platform::Size ProgramOverviewController::sheetSize(platform::ContentSizeCategory category) {
    // Width and height go through the same metrics, so the sheet grows in proportion: a scale of
    // 1.5 would give about 810 by 930.
    const platform::FontMetrics metrics(platform::TextStyle::Title1);
    return {metrics.scaledValue(SheetWidth, category), metrics.scaledValue(SheetHeight, category)};
}

std::shared_ptr<ActivityDetailPresentationController> ProgramOverviewController::activityPresentationController() {
    if (!router_) router_ = std::make_shared<ActivityDetailPresentationController>();
    return router_;
}

void ProgramOverviewController::close() { dismiss(true); }

void ProgramOverviewController::viewDidLoad() {
    ListViewController::viewDidLoad();
    auto level = program ? program->currentLevel() : nullptr;
    if (auto title = level ? std::optional<std::string>(level->title()) : std::nullopt) setTitle(*title);
    // shared_from_this needs the controller to be owned by a shared_ptr already, which holds here
    // because the view loads after construction.
    navigationItem()->setRightBarButtonItem(std::make_shared<platform::BarButtonItem>(
        overviewLocalized(overviewDoneKey), platform::BarButtonItem::Style::Done, shared_from_this(), platform::Action(CloseAction)));

    auto list = listView();
    // The identifiers registered here are the ones cellForRow and viewForHeader dequeue with. The
    // learn more and leave rows share one cell class and identifier, since they differ only in
    // their text.
    list->registerCellResource(ProgramOverviewCell::ReuseIdentifier, ProgramOverviewCell::LayoutName);
    list->registerHeaderFooterResource(SectionHeaderIdentifier, SectionHeaderView::LayoutName);
    list->registerCell<ShowMoreCell>(LearnMoreCellIdentifier);
    list->setSeparatorStyle(platform::ListView::SeparatorStyle::None);
    list->setRowHeight(platform::ListView::AutomaticDimension);
    list->setSectionFooterHeight(0);

    // Only what is stored on the device: nothing is asked of the server here.
    if (auto id = level ? std::optional<std::int64_t>(level->learnMoreAssetPrincipalID()) : std::nullopt; id && *id >= 1)
        if (auto asset = NUVLearnPersistentService::fetchAssetForAssetID(*id)) {
            // Reached only when the level's asset id is at least 1 and the asset is in the local
            // store; an id of 0 or below is treated as no asset. The resource and its section are
            // set together, so the row can't appear without something to open.
            learnMoreResource = asset;
            sections.push_back(SectionKind::learnMore);
        }
    if (program && program->optOutEnabled().value_or(false))
        if (auto id = program->optOutResourceID())
            if (auto asset = NUVLearnPersistentService::fetchAssetForAssetID(*id)) {
                // Needs three things in turn: opt-out switched on for the program (an absent flag
                // counts as off), a resource id, and a stored asset for it. It's pushed after
                // learn more, which fixes the order on screen. With both assets stored, sections
                // is {summary, learnMore, manage}.
                optOutResource = asset;
                sections.push_back(SectionKind::manage);
            }
    // The list counted its sections when it was made, before these were known.
    list->reloadData();
}

void ProgramOverviewController::traitCollectionDidChange(const platform::TraitCollection& previous) {
    ListViewController::traitCollectionDidChange(previous);
    // The sheet follows the text size.
    if (auto navigation = navigationController())
        navigation->setPreferredContentSize(sheetSize(ViewHelpers::contentSizeCategory(*view())));
}

std::shared_ptr<platform::ListCell> ProgramOverviewController::cellForRow(platform::ListView& list, const platform::IndexPath& path) {
    // An index past the end falls back to the summary kind, so the vector is never read out of
    // range and a cell is still returned.
    const auto kind = path.section < sections.size() ? sections[path.section] : SectionKind::summary;
    if (kind == SectionKind::summary) {
        auto cell = list.dequeueReusableCell(ProgramOverviewCell::ReuseIdentifier, path);
        cell->setSelectionStyle(platform::ListCell::SelectionStyle::None);
        // The cell is filled only if it really is a ProgramOverviewCell and a program is set;
        // otherwise it's returned as dequeued.
        if (auto summary = std::dynamic_pointer_cast<ProgramOverviewCell>(cell); summary && program) summary->configureWithProgram(program);
        return cell;
    }
    auto cell = list.dequeueReusableCell(LearnMoreCellIdentifier, path);
    cell->setSelectionStyle(platform::ListCell::SelectionStyle::None);
    cell->setAccessoryType(platform::ListCell::AccessoryType::None);
    // The row acts as a button although its selection style is none, so the trait is what tells
    // assistive technology it can be pressed. It's or-ed in to keep the traits the cell already
    // has.
    cell->setAccessibilityTraits(cell->accessibilityTraits() | platform::AccessibilityTrait::Button);
    auto label = cell->textLabel();
    if (kind == SectionKind::learnMore) {
        label->setText(overviewLocalized(overviewLearnMoreKey));
    } else {
        const std::string title = program ? program->title().value_or("") : "";
        // The program title is put into the localized template, with an empty string standing in
        // when there's no program or no title. The filled text can be long, hence the unlimited
        // line count below.
        label->setText(platform::TextTemplate::fill(overviewLocalized(overviewLeaveKey), {title}));
        label->setNumberOfLines(0);
    }
    return cell;
}

std::shared_ptr<platform::View> ProgramOverviewController::viewForHeader(platform::ListView& list, std::size_t section) {
    // Learn more has no header view; heightForHeader gives it a fixed gap instead. The two methods
    // have to treat that kind alike, or the gap and the header would no longer match.
    if (section >= sections.size() || sections[section] == SectionKind::learnMore) return nullptr;
    auto header = std::dynamic_pointer_cast<SectionHeaderView>(list.dequeueReusableHeaderFooterView(SectionHeaderIdentifier));
    if (!header) return nullptr;
    // On the grouped background, not a bar of its own.
    if (auto background = header->bgView()) background->setBackgroundColor(platform::Color::clear());
    if (auto title = header->sectionTitleLabel()) {
        title->setFont(FontHelpers::scaledSystemFont(platform::TextStyle::Title3, platform::FontWeight::Semibold, true,
                                                     ViewHelpers::contentSizeCategory(list)));
        title->setTextColor(platform::SystemColor::label());
        title->setAdjustsFontForContentSizeCategory(true);
        // Learn more has already returned above, so any kind other than summary is manage here.
        title->setText(overviewLocalized(sections[section] == SectionKind::summary ? overviewSummaryHeaderKey : overviewManageHeaderKey));
    }
    return header;
}

std::optional<double> ProgramOverviewController::heightForHeader(platform::ListView&, std::size_t section) {
    // The fixed height leaves a gap of 10 above the learn more row. Other sections size their
    // header from its content.
    if (section < sections.size() && sections[section] == SectionKind::learnMore) return LearnMoreHeaderHeight;
    return platform::ListView::AutomaticDimension;
}

void ProgramOverviewController::didSelectRow(platform::ListView&, const platform::IndexPath& path) {
    if (path.section >= sections.size()) return;
    switch (sections[path.section]) {
        case SectionKind::summary: return;
        case SectionKind::learnMore: return openLearnMore();
        case SectionKind::manage: return leaveProgram();
    }
}

void ProgramOverviewController::openLearnMore() {
    auto level = program ? program->currentLevel() : nullptr;
    auto id = level ? std::optional<std::int64_t>(level->learnMoreAssetPrincipalID()) : std::nullopt;
    if (!id) return;
    auto info = ActivityEntityInfo::forEntity(overviewAssetType, *id);
    // The id alone identifies the activity; the asset found in viewDidLoad goes along under
    // EntityKey when there is one.
    if (learnMoreResource) info.setObject(ActivityEntityInfo::EntityKey, learnMoreResource);
    activityPresentationController()->presentEntityInfo(info, navigationController(), true, "", 0);
}

void ProgramOverviewController::leaveProgram() {
    // Without the asset there's nothing to present, so this returns before the metrics event: an
    // event is captured only for a press that goes on to build the viewer.
    if (!optOutResource) return;
    const std::int64_t programID = program ? program->ulmarProgramID().value_or(0) : 0;
    // The event records the press, not a completed departure, since it's captured before the
    // content is presented. A missing program or id is sent as 0.
    NUVMetricsEvent::captureEvent(NUVMetricsEvent::ProgramLeaveButtonClickEvent, platform::Dictionary{{overviewLeaveProgramIDKey, programID}});

    auto viewer = WebViewViewController::init();
    viewer->setHidesBottomBarWhenPushed(true);
    viewer->setAsset(optOutResource);
    viewer->setProgram(program);
    // Held weakly because the viewer keeps the block: a strong pointer in it would keep the
    // sheet's navigation controller alive for as long as the block exists. If the sheet is already
    // gone when the block runs, lock gives null and nothing is dismissed.
    std::weak_ptr<platform::NavigationController> sheet = navigationController();
    viewer->setOptOutContentDismissBlock([sheet] {
        auto stack = sheet.lock();
        if (!stack) return;
        // Left the program: the sheet goes, and the screen below goes back to where it started.
        stack->dismiss(true, [] {
            // The visible controller is looked up in the dismissal's completion, once the sheet is
            // out of the way. Looked up earlier, it could be the sheet itself or the viewer, and
            // the wrong stack would be popped.
            auto visible = AppViewControllerHelpers::visibleViewController();
            if (auto navigation = visible ? visible->navigationController() : nullptr) (void)navigation->popToRootViewController(true);
        });
    });
    // The viewer gets its own navigation controller, and that wrapper is presented over the
    // sheet's stack rather than pushed onto it, so the sheet is still there if the learner closes
    // the content without leaving.
    auto wrapper = platform::NavigationController::withRoot(viewer);
    wrapper->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FullScreen);
    if (auto navigation = navigationController()) navigation->present(wrapper, true);
}

}  // namespace zova
