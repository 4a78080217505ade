// The journey detail's set-up, title view, scene contribution and segues.

#include "Zova/programs/ui/journeys/NUVProgramJourneyDetailVC.hpp"
#include "Zova/programs/ui/journeys/ForYouPagerScreen.hpp"

#include "Platform/foundation/Text.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controllers/Segue.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/gestures/TapGesture.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/lists/refresh/RefreshControl.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/presentations/PopoverPresentationController.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailViewController.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/programs/data/NUVProgramsNetworkService.hpp"
#include "Zova/programs/ui/journeys/NUVProgramJourneyDetailCells.hpp"
#include "Zova/programs/ui/journeys/NUVProgramListVC.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVManagedObjectAdditions.hpp"

namespace zova {

namespace {

// These names tie the handlers declared in the constructor to the controls that fire them, such as
// the tap recognizer and refresh control made in viewDidLoad. Both sides use the constant, so a
// renamed action still meets its handler.
constexpr const char* TitleTapAction = "showProgramListWithTapRecognizer:";
constexpr const char* RefreshAction = "performPullToRefreshCurrentProgram";
constexpr const char* HistoryAction = "seeAllHistoryTapped";

// Missing learner details or a missing program list count as zero, so callers can compare with 2
// without checking for either.
std::size_t learnerProgramCount() {
    auto details = NUVAppSession::sharedSession().learnerDetails();
    return details && details->learnerPrograms ? details->learnerPrograms->size() : 0;
}

// The view is asked only once it is loaded, so a width question is harmless before viewDidLoad.
// The cast drops const just to reach view(); nothing on the screen is changed.
platform::SizeClass widthClass(const platform::ViewController& screen) {
    auto sizeClass = screen.isViewLoaded() ? const_cast<platform::ViewController&>(screen).view()->traitCollection().horizontalSizeClass : platform::SizeClass::Unspecified;
    // A view not yet in a window has no size class: the key window's then.
    if (sizeClass == platform::SizeClass::Unspecified) sizeClass = platform::TraitCollection::current().horizontalSizeClass;
    // The answer can still be Unspecified. Then isRegularWidth and isCompactWidth are both false,
    // and code that branches on isCompactWidth takes its wide path.
    return sizeClass;
}

// Builds a 240 by 40 root holding a vertical stack: the title and its arrow on one line, the
// subtitle under it. The root is the top-level object that viewDidLoad takes from the loaded
// layout and installs as the title view.
void buildTitleView(platform::LayoutBuilder& build) {
    auto root = build.makeTopLevel<platform::View>(platform::Rect{0, 0, 240, 40});
    auto title = build.make<platform::Label>();
    title->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Headline, platform::FontWeight::Semibold, false));
    title->setTextAlignment(platform::TextAlignment::Center);
    auto arrow = build.make<platform::ImageView>();
    arrow->setImage(platform::systemImageNamed("chevron.down", platform::SymbolConfiguration::withPointSize(12)));
    arrow->setTintColor(NUVColorAdditions::globalTintColor());
    arrow->setContentMode(platform::ContentMode::ScaleAspectFit);
    auto subtitle = build.make<platform::Label>();
    subtitle->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Caption1, platform::FontWeight::Regular, false));
    subtitle->setTextColor(platform::SystemColor::secondaryLabel());
    subtitle->setTextAlignment(platform::TextAlignment::Center);
    auto line = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{title, arrow});
    line->setSpacing(4);
    line->setAlignment(platform::StackView::Alignment::Center);
    auto stack = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{line, subtitle});
    stack->setAxis(platform::LayoutAxis::Vertical);
    stack->setAlignment(platform::StackView::Alignment::Center);
    // The stack is placed by the constraints below, so its autoresizing mask must not add
    // constraints of its own.
    stack->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(stack);
    // The stack is centred and may shrink to its content but never grow wider than the root, which
    // keeps a long program title within 240 points. The arrow is held at 12 by 12, in step with
    // its symbol's point size.
    platform::LayoutConstraint::activate({
        stack->centerXAnchor().constraintEqualTo(root->centerXAnchor()),
        stack->centerYAnchor().constraintEqualTo(root->centerYAnchor()),
        stack->widthAnchor().constraintLessThanOrEqualTo(root->widthAnchor()),
        arrow->widthAnchor().constraintEqualToConstant(12),
        arrow->heightAnchor().constraintEqualToConstant(12),
    });
    // The outlet names must match those declared in the constructor, or the screen's label and
    // arrow references stay empty. Code that uses them tests for that and skips the missing part.
    build.outlet("navigationTitleViewTitleLabel", title);
    build.outlet("navigationTitleViewSubtitleLabel", subtitle);
    build.outlet("navigationTitleViewDownArrow", arrow);
}

}  // namespace

// Outlets and actions are declared here because viewDidLoad later loads the title layout with this
// screen as owner and adds targets by action name.
NUVProgramJourneyDetailVC::NUVProgramJourneyDetailVC()
    : platform::ListViewController(platform::ListView::Style::Plain), isStagingOn(NUVAppSession::sharedSession().isStagingOn()) {
    declareOutlet("navigationTitleViewTitleLabel", titleLabel_);
    declareOutlet("navigationTitleViewSubtitleLabel", subtitleLabel_);
    declareOutlet("navigationTitleViewDownArrow", downArrow_);
    declareAction(TitleTapAction, [this](platform::Object* sender, const platform::Event*) {
        // A sender that is not a gesture recognizer becomes null, which the handler accepts: the
        // picker still opens, only without a tap point.
        showProgramListWithTapRecognizer(dynamic_cast<platform::GestureRecognizer*>(sender));
    });
    declareAction(RefreshAction, [this](platform::Object*, const platform::Event*) { performPullToRefreshCurrentProgram(); });
    declareAction(HistoryAction, [this](platform::Object*, const platform::Event*) { seeAllHistoryTapped(); });
}

NUVProgramJourneyDetailVC::~NUVProgramJourneyDetailVC() = default;

// Needs the screen to be owned by a shared_ptr already, as the factory in registerScene arranges
// with make_shared, so it must not be called from the constructor. Callbacks that may outlive the
// screen capture this and lock it when they run.
std::weak_ptr<NUVProgramJourneyDetailVC> NUVProgramJourneyDetailVC::weakSelf() {
    return std::static_pointer_cast<NUVProgramJourneyDetailVC>(shared_from_this());
}

// Must run before a screen's view loads: viewDidLoad looks the title layout up by name and goes
// without a custom title view when it is not registered.
void NUVProgramJourneyDetailVC::registerLayouts() {
    platform::LayoutResource::registerLayout(TitleViewLayoutName, buildTitleView);
    registerJourneyDetailCellLayouts();
}

// Adds the screen, the picker's scene, the pager and the segues. A failed step does not stop the
// later ones; it only turns the result false. The pager's step reports nothing to that result.
bool NUVProgramJourneyDetailVC::registerScene() {
    const auto scene = NUVStoryboardAdditions::ForYouStoryboardName;
    bool added = NUVStoryboardAdditions::addScreen(scene, StoryboardIdentifier, [] { return std::make_shared<NUVProgramJourneyDetailVC>(); });
    // The call stands left of && so that it runs even when the screen before it was refused; the
    // other way round, short-circuiting would skip the picker.
    added = NUVProgramListVC::registerScene() && added;
    addForYouPagerScreen();
    using Kind = platform::Segue::Kind;
    // The card has a shown and a presented variant, chosen by width in showActivityDetail. Both
    // picker segues are presented; they differ in the popover set-up that prepareForSegue gives
    // the Tavix one.
    const struct {
        const char* identifier;
        const char* destination;
        Kind kind;
    } segues[] = {
        {ShowProgramHistorySegue, ProgramHistoryIdentifier, Kind::Show},
        {ShowProgramActivityDetailSegue, ActivityDetailIdentifier, Kind::Show},
        {ActivityDetailCardViewSegue, NUVLearnAssetDetailViewController::StoryboardIdentifier, Kind::Show},
        {ActivityDetailCardViewTavixSegue, NUVLearnAssetDetailViewController::StoryboardIdentifier, Kind::Present},
        {ShowProgramListSegue, NUVProgramListVC::StoryboardIdentifier, Kind::Present},
        {ShowProgramListTavixSegue, NUVProgramListVC::StoryboardIdentifier, Kind::Present},
    };
    // As above, addSegue comes before && so one refused segue does not keep the rest from being
    // added.
    for (const auto& segue : segues)
        added = NUVStoryboardAdditions::addSegue(scene, StoryboardIdentifier, segue.identifier, segue.destination, segue.kind) && added;
    return added;
}

bool NUVProgramJourneyDetailVC::isRegularWidth() const { return widthClass(*this) == platform::SizeClass::Regular; }

bool NUVProgramJourneyDetailVC::isCompactWidth() const { return widthClass(*this) == platform::SizeClass::Compact; }

void NUVProgramJourneyDetailVC::viewDidLoad() {
    platform::ListViewController::viewDidLoad();
    auto list = listView();
    list->setBackgroundColor(platform::Color::white());
    list->setLayoutMargins({0, journeydetail::SideMargin, 0, journeydetail::SideMargin});
    list->registerCellResource(NUVProgramHeaderCell::ReuseIdentifier, NUVProgramHeaderCell::ReuseIdentifier);
    list->registerCellResource(NUVProgramFeaturedActivityCell::ReuseIdentifier, NUVProgramFeaturedActivityCell::ReuseIdentifier);
    list->registerCellResource(NUVProgramActivityCell::ReuseIdentifier, NUVProgramActivityCell::ReuseIdentifier);
    list->registerCellResource(NUVProgramActivityMoreCell::ReuseIdentifier, NUVProgramActivityMoreCell::ReuseIdentifier);
    list->setEstimatedRowHeight(ActivityRowHeight);

    // Loading with this screen as owner connects the declared outlets, so it has to come before
    // the label texts and applyTitleRule below. The screen holds the labels and arrow weakly; the
    // titleView member keeps the root, and with it its subviews, alive.
    if (platform::LayoutResource::exists(TitleViewLayoutName)) {
        auto objects = platform::LayoutResource::load(TitleViewLayoutName, shared_from_this());
        if (!objects.empty()) titleView = std::dynamic_pointer_cast<platform::View>(objects.front());
        if (titleView) navigationItem()->setTitleView(titleView);
    }
    // Both labels stay blank until a program arrives; updateNavigationTitle then fills the title
    // and findCurrentSublevel the subtitle.
    if (auto title = navigationTitleViewTitleLabel()) title->setText(std::string());
    if (auto subtitle = navigationTitleViewSubtitleLabel()) subtitle->setText(std::string());

    // With staging on there is no refresh control, so performPullToRefreshCurrentProgram finds
    // none to start or stop.
    if (!isStagingOn) {
        auto refresh = std::make_shared<platform::RefreshControl>();
        refresh->addTarget(shared_from_this(), platform::Action(RefreshAction), platform::ControlEvent::ValueChanged);
        setRefreshControl(refresh);
    }
    applyTitleRule();
    // With fewer than two programs there is nothing to pick, so the title gets no recognizer;
    // staging turns picking off whatever the count.
    if (learnerProgramCount() >= 2 && !isStagingOn)
        if (auto shownTitle = navigationItem()->titleView())
            shownTitle->addGestureRecognizer(platform::GestureRecognizer::make<platform::TapGesture>(shared_from_this(), TitleTapAction));
    list->setTableFooterView(std::make_shared<platform::View>());

    // The screen owns the observation, so the handler holds it weakly to avoid keeping it alive.
    // Delivery is on the main queue because the handler ends in label and list updates. It only
    // reads the stored program again and asks the server for nothing, so an announced fetch does
    // not set off another.
    auto weak = weakSelf();
    programsFetched_ = platform::NotificationCenter::defaultCenter().observe(
        NUVProgramsNetworkService::ProgramsFetchedNotification, nullptr, platform::DispatchQueue::main(), [weak](const auto&) {
            if (auto screen = weak.lock()) screen->refreshCurrentProgram();
        });
}

// Two programs with staging off give a tinted title and a visible arrow; one program, or staging,
// gives a black title and no arrow. It runs again with each title update because the learner's
// program count may have changed.
void NUVProgramJourneyDetailVC::applyTitleRule() {
    const bool picks = learnerProgramCount() >= 2 && !isStagingOn;
    if (auto title = navigationTitleViewTitleLabel())
        title->setTextColor(picks ? NUVColorAdditions::globalTintColor() : platform::Color::black());
    if (auto arrow = navigationTitleViewDownArrow()) arrow->setHidden(!picks);
}

void NUVProgramJourneyDetailVC::viewWillAppear(bool animated) {
    platform::ListViewController::viewWillAppear(animated);
    // Runs at each appearance. Until a program is set it chooses one and starts a read; afterwards
    // it only rebuilds the task lists from the program already held, so coming back from another
    // screen shows its current tasks.
    loadProgram();
    if (auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(false, animated);
        navigation->navigationBar()->setTintColor(NUVColorAdditions::globalTintColor());
    }
}

void NUVProgramJourneyDetailVC::viewWillTransitionToSize(platform::Size size,
                                                         const std::shared_ptr<platform::TransitionCoordinator>& coordinator) {
    platform::ListViewController::viewWillTransitionToSize(size, coordinator);
    // Reloading makes the list ask for its rows and their heights again. The guard keeps a size
    // change before loading from touching the list.
    if (isViewLoaded()) listView()->reloadData();
}

void NUVProgramJourneyDetailVC::seeAllHistoryTapped() { performSegue(ShowProgramHistorySegue, shared_from_this()); }

// Compact width opens the picker without a sender. Any other width, an unspecified one included,
// takes the popover segue and passes the tap point along as its sender.
void NUVProgramJourneyDetailVC::showProgramListWithTapRecognizer(platform::GestureRecognizer* recognizer) {
    if (isCompactWidth()) {
        performSegue(ShowProgramListSegue, nullptr);
        return;
    }
    std::shared_ptr<platform::Object> location;
    if (recognizer) {
        // The point is measured in this screen's view, the same view prepareForSegue gives the
        // popover as its source, so the two share coordinates.
        const auto point = recognizer->locationInView(view().get());
        location = std::make_shared<NUVProgramTapLocation>(point.x, point.y);
    }
    performSegue(ShowProgramListTavixSegue, location);
}

// An activity with exactly one entity opens that entity's card; none, several or an object of an
// unexpected type opens the activity detail. For example, one entry with entityId 42 and
// entityType "Course" leads to a card for asset 42, while two entries lead to the detail with the
// info unchanged.
void NUVProgramJourneyDetailVC::showActivityDetail(const std::shared_ptr<NUVProgramActivityInfo>& info) {
    if (!info) return;
    std::optional<platform::Value> entities;
    if (info->sectionType == NUVProgramSectionType::LevelUpActivities) {
        if (auto sublevel = std::dynamic_pointer_cast<NUVProgramSublevel>(info->object)) entities = sublevel->entities();
    } else if (info->sectionType == NUVProgramSectionType::ProgramActivities) {
        if (auto task = std::dynamic_pointer_cast<NUVProgramTask>(info->object)) entities = task->entities();
    }
    // This points into the local entities value, which must stay alive for as long as list and
    // entry are used.
    const platform::Array* list = entities ? entities->array() : nullptr;
    if (list && list->size() == 1) {
        const platform::Value& entry = list->front();
        auto id = entry["entityId"].integerValue();
        auto type = entry["entityType"].textValue();
        // The card needs both.
        if (!id || !type) return;
        // withEntity supplies the entity id and type that prepareForSegue requires before it will
        // fill the pager; the plain info would leave the pager empty.
        performSegue(isCompactWidth() ? ActivityDetailCardViewSegue : ActivityDetailCardViewTavixSegue, info->withEntity(*id, *type));
        return;
    }
    performSegue(ShowProgramActivityDetailSegue, info);
}

void NUVProgramJourneyDetailVC::prepareForSegue(platform::Segue& segue, platform::Object* sender) {
    const auto& identifier = segue.identifier();
    const auto& destination = segue.destination();
    // Senders differ by segue: an activity info, a tap point, this screen or null. The cast gives
    // null for all but the first, so branches that need an info test it.
    auto* info = dynamic_cast<NUVProgramActivityInfo*>(sender);
    if (identifier == ShowProgramHistorySegue) {
        // The back button over a pushed screen takes its title from the item of the screen
        // beneath, so it is set here and not on the destination. The value stays on the item,
        // which is why the activity detail branch sets its own.
        navigationItem()->setBackButtonTitle(NUVLocalization::sharedLocalizer().localizedValueForKey(HistoryBackTitleKey));
        if (destination) prepareProgramHistory(*destination);
    } else if (identifier == ShowProgramActivityDetailSegue) {
        navigationItem()->setBackButtonTitle(std::string());
        if (info && destination) prepareActivityDetail(*destination, *info);
    } else if (identifier == ActivityDetailCardViewSegue || identifier == ActivityDetailCardViewTavixSegue) {
        auto pager = std::dynamic_pointer_cast<NUVLearnAssetDetailViewController>(destination);
        if (!pager || !info || !info->entityID || !info->entityType || !info->object) return;
        pager->setAssetIDs(std::vector<std::int64_t>{*info->entityID});
        // Lowercasing lets "Course" and "COURSE" match alike. A type other than these two leaves
        // the pager's resource type as it was.
        const auto type = platform::Text::lowercased(*info->entityType);
        if (type == "recommendation") pager->setResourceType(std::string("RECOMMENDATION"));
        else if (type == "course") pager->setResourceType(std::string("COURSE"));
        auto described = NUVManagedObjectAdditions::dictionaryRepresentation(*info->object);
        // The pager takes the description as either a sublevel or a task; whatever is not a
        // level-up activity goes in as a task.
        if (info->sectionType == NUVProgramSectionType::LevelUpActivities) pager->setSublevelInfo(described);
        else pager->setTaskInfo(described);
        // Only the presented variant gets the modal set-up, a 630 by 630 form sheet; the shown one
        // keeps the pager's own settings.
        if (identifier == ActivityDetailCardViewTavixSegue) {
            pager->setShownAsModalOnTavix(true);
            pager->setShouldAnimatePaginationHint(false);
            pager->setTavixModalSquareSize(PagerSquareSize);
            pager->setPreferredContentSize({PagerSquareSize, PagerSquareSize});
            pager->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FormSheet);
        }
    } else if (identifier == ShowProgramListSegue || identifier == ShowProgramListTavixSegue) {
        // The picker is expected as the top screen of a navigation controller. With another
        // arrangement nothing is set, the selection callback included.
        auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(destination);
        auto picker = navigation ? std::dynamic_pointer_cast<NUVProgramListVC>(navigation->topViewController()) : nullptr;
        if (!picker) return;
        if (identifier == ShowProgramListTavixSegue) {
            picker->setPreferredContentSize({PickerWidth, PickerHeight});
            navigation->setPreferredContentSize({PickerWidth, PickerHeight});
            // The style has to be set before the popover controller is asked for, since that
            // controller exists only for a popover presentation.
            navigation->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::Popover);
            if (auto popover = navigation->popoverPresentationController()) {
                popover->setSourceView(view());
                // Only the horizontal position follows the finger: a tap at (120, 30) gives a 5 by
                // 5 source rectangle at (120, 10). Without a tap point the source rectangle is
                // left alone.
                if (auto* point = dynamic_cast<NUVProgramTapLocation*>(sender)) popover->setSourceRect({point->x, 10, 5, 5});
            }
        }
        // The picker keeps this callback, so it holds the screen weakly; a choice made after the
        // screen is gone does nothing.
        auto weak = weakSelf();
        picker->didSelectProgram = [weak](const std::shared_ptr<const NUVLearnerProgram>& chosen) {
            if (auto screen = weak.lock()) screen->selectProgram(chosen);
        };
    }
}

}  // namespace zova
