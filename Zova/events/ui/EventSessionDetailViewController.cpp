/*
 * Runs the screen of one training session. viewDidLoad builds the header from session or, failing
 * that, unavailableSession, attaches the course rows to the table and adds the bar buttons. The
 * first appearance sends a metrics event; later ones fetch the event from the server, read it back
 * from the store on a background context and swap in the session with the same ID on the main
 * queue. Blocks that may run after the screen is gone hold it weakly and lock it on arrival. The
 * header keeps the session it was built with, while the session field can change or become null
 * after a refresh.
 */
#include "Zova/events/ui/EventSessionDetailViewController.hpp"

#include "Platform/calendar/CalendarEntry.hpp"
#include "Platform/calendar/CalendarEntryEditViewController.hpp"
#include "Platform/calendar/CalendarStore.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/presentations/PopoverPresentationController.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/discover/ui/OptionsHandler.hpp"
#include "Zova/discover/ui/OptionsViewController.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingEventsNetworksService.hpp"
#include "Zova/events/data/NUVTrainingEventsPersistentService.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/events/ui/calendar/NUVEventsCalendarHelper.hpp"
#include "Zova/events/ui/detail/EventDetailCollectionViewController.hpp"
#include "Zova/events/ui/materials/CourseMaterialsDataSourceDelegate.hpp"
#include "Zova/events/ui/session/SessionDetailHeaderView.hpp"
#include "Zova/events/ui/session/TableHeaderFitting.hpp"
#include "Zova/foundation/ViewControllerHelpers.hpp"
#include "Zova/kit/AlertModalPresentationController.hpp"
#include "Zova/kit/HalfModalPresentationController.hpp"
#include "Zova/kit/ModalProgressViewController.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/store/NUVImageType.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"

namespace zova {

namespace {

std::string screenText(const char* key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

// Gives null when the fetcher has no path for this kind and ID, so an asset built with it may go
// without a picture.
std::shared_ptr<platform::Image> pictureOnDisk(std::int64_t kind, std::int64_t ID) {
    auto path = NUVNetworkImageFetcher::sharedInstance().imagePathForType(kind, ID);
    return path ? platform::Image::imageWithContentsOfFile(*path) : nullptr;
}

}  // namespace

EventSessionDetailViewController::EventSessionDetailViewController() : ListViewController(platform::ListView::Style::Plain) {
    // The names tie these handlers to the bar buttons, which later send platform::Action with the
    // same constants. The handlers capture a bare this because shared_from_this() can't be used
    // yet: no shared_ptr owns the object during construction.
    declareAction(CloseAction, [this](platform::Object*, const platform::Event*) { close(); });
    declareAction(MoreOptionsAction, [this](platform::Object*, const platform::Event*) { moreOptions(); });
}

EventSessionDetailViewController::~EventSessionDetailViewController() = default;

// Registers a factory and not an instance: each call of it makes a new screen with its own fields
// and its own viewHasAppeared_.
bool EventSessionDetailViewController::registerScreen() {
    return NUVStoryboardAdditions::addScreen(NUVStoryboardAdditions::DiscoverStoryboardName, StoryboardIdentifier,
                                             [] { return std::make_shared<EventSessionDetailViewController>(); });
}

// Copies what the opener knows before the view loads, since viewDidLoad reads these fields.
// showPostQSP isn't copied here and stays false; an opener that wants it must set it on the
// result, also before the view loads.
std::shared_ptr<EventSessionDetailViewController> EventSessionDetailViewController::make(const ContentScreenHooks::SessionDetail& detail) {
    auto screen = std::dynamic_pointer_cast<EventSessionDetailViewController>(NUVStoryboardAdditions::instantiateEventSessionDetailVC());
    if (!screen) return nullptr;
    screen->session = detail.session;
    screen->showLinkToEvent = detail.showLinkToEvent;
    screen->unavailableSession = detail.unavailableSession;
    return screen;
}

// Needs a shared_ptr that already owns the screen. The blocks made here take this weak pointer
// because the header, itself owned by the screen, stores some of them; a strong one would form a
// cycle and keep both alive.
std::weak_ptr<EventSessionDetailViewController> EventSessionDetailViewController::weakSelf() {
    return std::static_pointer_cast<EventSessionDetailViewController>(shared_from_this());
}

// Null until setUpHeaderView() has stored a header, which means before the view loads and also
// when the layout gave none.
std::shared_ptr<platform::Label> EventSessionDetailViewController::titleLabel() const {
    return sessionHeaderView_ ? sessionHeaderView_->sessionTitleLabel() : nullptr;
}

std::shared_ptr<platform::Label> EventSessionDetailViewController::descriptionLabel() const {
    return sessionHeaderView_ ? sessionHeaderView_->sessionDescriptionLabel() : nullptr;
}

// ---- Loading -----------------------------------------------------------------------------------

void EventSessionDetailViewController::viewDidLoad() {
    ListViewController::viewDidLoad();
    navigationItem()->setTitle(screenText(TitleKey));
    navigationItem()->setBackButtonDisplayMode(platform::NavigationItem::BackButtonDisplayMode::Minimal);
    auto table = listView();
    // No separators drawn on below the last row.
    table->setTableFooterView(std::make_shared<platform::View>());
    // The order counts: the header gets its texts first, then the table takes it, and then it is
    // measured, as sizeHeaderToFit() works on the header the table holds.
    setUpHeaderView();
    if (sessionHeaderView_) table->setTableHeaderView(sessionHeaderView_);
    sizeHeaderToFit();

    // Without a course no data source is made and courseMaterialsDatasource_ stays null;
    // finishRefresh() and describeLine() test for that.
    if (auto course = session ? session->course() : nullptr) {
        // The flag goes in at creation, so the first build already shows the post-work it asks for.
        courseMaterialsDatasource_ = CourseMaterialsDataSourceDelegate::make(course, table, showPostQSP);
        if (courseMaterialsDatasource_) {
            courseMaterialsDatasource_->setNavigationController(navigationController());
            courseMaterialsDatasource_->attachToTable();
        }
    }
    table->reloadData();

    addDoneButtonWhenPresented();
    // Kept in a field because moreOptions() needs the same item again to anchor its popover.
    moreItem_ = platform::BarButtonItem::withImage(platform::systemImageNamed(MoreSymbol), platform::BarButtonItem::Style::Done,
                                                   shared_from_this(), platform::Action(MoreOptionsAction));
    moreItem_->setAccessibilityLabel(screenText(MoreLabelKey));
    navigationItem()->setRightBarButtonItem(moreItem_);
}

// Runs from viewDidLoad and again from viewWillAppear. The test for existing left items makes the
// second call harmless after the first has added Done, and it also leaves alone an item the opener
// put there.
void EventSessionDetailViewController::addDoneButtonWhenPresented() {
    if (!navigationItem()->leftBarButtonItems().empty() || !ViewControllerHelpers::isPresentedModally(*this)) return;
    navigationItem()->setLeftBarButtonItem(std::make_shared<platform::BarButtonItem>(
        screenText(DoneTitleKey), platform::BarButtonItem::Style::Done, shared_from_this(), platform::Action(CloseAction)));
}

void EventSessionDetailViewController::viewWillAppear(bool animated) {
    ListViewController::viewWillAppear(animated);
    // An opener that wraps the screen loads its view before presenting it.
    addDoneButtonWhenPresented();
}

void EventSessionDetailViewController::setUpHeaderView() {
    auto header = SessionDetailHeaderView::loadFromLayout(shared_from_this());
    if (!header) return;
    sessionHeaderView_ = header;
    auto weak = weakSelf();
    if (session) {
        header->showLinkToEvent = showLinkToEvent;
        header->configure(*session);
        // The blocks hold their own pointer to the session the header shows, so they still work on
        // that one after finishRefresh() has replaced or cleared the field.
        auto shown = session;
        header->addToCalendarBlock = [weak, shown] {
            // The work waits for a later turn of the main queue, and the screen is locked there,
            // so one released in between does nothing.
            platform::DispatchQueue::main()->async([weak, shown] {
                if (auto screen = weak.lock()) screen->addToCalendar(shown);
            });
        };
        if (showLinkToEvent)
            header->showEventBlock = [weak, shown] {
                if (auto screen = weak.lock()) screen->showEventDetail(shown);
            };
    } else if (unavailableSession) {
        header->configureUnavailable(*unavailableSession);
    }
}

// Can be reached before the view exists, through traitCollectionDidChange() or an outside caller;
// there is no table to measure for then.
void EventSessionDetailViewController::sizeHeaderToFit() {
    if (!isViewLoaded()) return;
    (void)sizeTableHeaderToFit(*listView());
}

// Fits the header ahead of the base class, so this layout pass already works with the new height,
// for instance when a narrower width makes the texts wrap onto more lines.
void EventSessionDetailViewController::viewWillLayoutSubviews() {
    sizeHeaderToFit();
    ListViewController::viewWillLayoutSubviews();
}

void EventSessionDetailViewController::traitCollectionDidChange(const platform::TraitCollection& previous) {
    ListViewController::traitCollectionDidChange(previous);
    sizeHeaderToFit();
    if (isViewLoaded()) listView()->reloadData();
}

// ---- Appearing ---------------------------------------------------------------------------------

void EventSessionDetailViewController::viewDidAppear(bool animated) {
    ListViewController::viewDidAppear(animated);
    if (!viewHasAppeared_) {
        captureCourseViewed();
        viewHasAppeared_ = true;
        return;
    }
    if (session && session->event()) refreshSession();
}

// Sends nothing unless both course and event are there. Missing IDs go out as 0 and a missing
// status as an empty string, so the five keys are present in each event sent. assetID is the
// course's ID, not the session's.
void EventSessionDetailViewController::captureCourseViewed() {
    auto course = session ? session->course() : nullptr;
    auto event = session ? session->event() : nullptr;
    if (!course || !event) return;
    platform::Dictionary attributes{
        {"assetID", course->courseID().value_or(0)},
        {"principalAssetID", course->principalCourseID().value_or(0)},
        {"myEventID", event->eventID().value_or(0)},
        {"status", course->status().value_or(std::string())},
        {"sourceType", "COURSE"},
    };
    NUVMetricsEvent::captureEvent(NUVMetricsEvent::CourseViewedEvent, attributes);
}

// The caller must have checked that session and its event exist. Both IDs are copied out as plain
// numbers, so the later blocks can cross threads without touching managed objects.
void EventSessionDetailViewController::refreshSession() {
    const std::int64_t eventID = session->event()->eventID().value_or(0);
    const std::int64_t sessionID = session->sessionID().value_or(0);
    auto weak = weakSelf();
    // The error isn't looked at: after a failed fetch the store is still read, and the rows are
    // rebuilt from what it already holds.
    NUVTrainingEventsNetworksService::fetchEventDetailsWithEventID(eventID, [weak, eventID, sessionID](const std::optional<platform::Error>&) {
        auto background = NUVTrainingEventsPersistentService::backgroundContext();
        // Both the early exit and the store's answer pass through here, so finishRefresh() runs on
        // the main queue whichever thread the completion came on.
        auto finish = [weak, sessionID](const std::shared_ptr<NUVTrainingEvent>& event) {
            platform::DispatchQueue::main()->async([weak, sessionID, event] {
                if (auto screen = weak.lock()) screen->finishRefresh(event, sessionID);
            });
        };
        if (!background) return finish(nullptr);
        // The store hands the main context's copy of the event over on main.
        background->perform([eventID, background, finish] { NUVTrainingEventsPersistentService::fetchEventByID(eventID, background, finish); });
    });
}

// Looks the session up again by ID: with 42 wanted and sessions 40, 42 and 43, the second becomes
// the field and the search stops. Null entries are skipped, a missing list counts as empty, and a
// missing ID counts as 0, just as in refreshSession(). With no match the field stays null.
void EventSessionDetailViewController::finishRefresh(const std::shared_ptr<NUVTrainingEvent>& event, std::int64_t sessionID) {
    session = nullptr;
    if (event)
        for (const auto& each : event->sessionsArray().value_or(NUVTrainingEvent::Sessions{}))
            if (each && each->sessionID().value_or(0) == sessionID) {
                session = each;
                break;
            }
    if (!session || !session->course() || !courseMaterialsDatasource_) return;
    // The data source works out its rows before the table asks for them; the other way round the
    // table would read the old ones.
    courseMaterialsDatasource_->courseWorkForSession();
    listView()->reloadData();
}

// ---- Actions -----------------------------------------------------------------------------------

void EventSessionDetailViewController::close() { dismiss(true); }

// It is the session's event that goes into the calendar, so a session without one ends here. The
// callback shows the access alert on the screen if it is still there.
void EventSessionDetailViewController::addToCalendar(const std::shared_ptr<NUVTrainingSession>& shown) {
    auto event = shown ? shown->event() : nullptr;
    if (!event) return;
    auto self = std::static_pointer_cast<platform::ViewController>(shared_from_this());
    auto weak = weakSelf();
    NUVEventsCalendarHelper(platform::CalendarStore::make(), self).presentEventEditorWhenAllowed(event, [weak] {
        if (auto screen = weak.lock()) NUVEventsCalendarHelper::presentAccessAlert(*screen);
    });
}

// Keeps the event's stored identifier in step with the calendar: a saved entry writes its
// identifier, a deleted one clears it, and another outcome changes nothing. The editor is
// dismissed in each case, even when there is no event to update.
void EventSessionDetailViewController::calendarEntryEditDidComplete(platform::CalendarEntryEditViewController& editor,
                                                                   platform::CalendarEntryEditAction action) {
    if (auto event = session ? session->event() : nullptr) {
        if (action == platform::CalendarEntryEditAction::Saved) {
            if (auto entry = editor.entry(); entry && entry->identifier()) event->saveCalendarEventIdentifier(*entry->identifier());
        } else if (action == platform::CalendarEntryEditAction::Deleted) {
            event->setCalendarEventIdentifier(std::nullopt);
            event->saveChanges();
        }
    }
    editor.dismiss(true);
}

// The event is set before the push, so it is there when the detail's view loads. Coming back makes
// this screen appear again, which starts a refresh.
void EventSessionDetailViewController::showEventDetail(const std::shared_ptr<NUVTrainingSession>& shown) {
    auto event = shown ? shown->event() : nullptr;
    auto navigation = navigationController();
    if (!event || !navigation) return;
    auto detail = std::dynamic_pointer_cast<EventDetailCollectionViewController>(NUVStoryboardAdditions::instantiateEventDetailCollectionVC());
    if (!detail) return;
    detail->event = event;
    navigation->pushViewController(detail, true);
}

std::optional<Asset> EventSessionDetailViewController::optionsAsset() const {
    if (const auto& stand = unavailableSession) {
        auto item = Asset::keyForm(AssetType::Course, stand->sessionID, stand->principalSessionID, stand->partNumber);
        item.imageURL = stand->imageURL;
        item.darkImageURL = stand->darkImageURL;
        item.title = stand->title;
        item.primaryCollectionID = stand->primaryCollectionID;
        item.image = pictureOnDisk(NUVImageTypeCourse, item.assetID);
        item.darkImage = pictureOnDisk(NUVImageTypeCourseDark, item.assetID);
        return item;
    }
    if (auto course = session ? session->course() : nullptr) return Asset::course(course, session->title());
    return std::nullopt;
}

void EventSessionDetailViewController::moreOptions() {
    auto sheet = std::dynamic_pointer_cast<OptionsViewController>(NUVStoryboardAdditions::instantiateOptionsVC());
    if (!sheet) return;
    sheet->asset = optionsAsset();
    sheet->delegate = OptionsHandler::make(std::static_pointer_cast<platform::ViewController>(shared_from_this()));
    using Style = platform::ViewController::ModalPresentationStyle;
    // A width that isn't regular uses the custom style, for which this screen, as transitioning
    // delegate, supplies the half-height presentation. A regular width uses a popover of fixed
    // size at the more button.
    if (view()->traitCollection().horizontalSizeClass != platform::SizeClass::Regular) {
        sheet->setModalPresentationStyle(Style::Custom);
        // Cast in two steps: first down to this class, then up to its TransitioningDelegate base,
        // because a static cast can't go straight across from one base to the other.
        sheet->setTransitioningDelegate(std::static_pointer_cast<platform::TransitioningDelegate>(
            std::static_pointer_cast<EventSessionDetailViewController>(shared_from_this())));
    } else {
        sheet->setModalPresentationStyle(Style::Popover);
        if (auto popover = sheet->popoverPresentationController()) popover->setBarButtonItem(moreItem_);
        sheet->setPreferredContentSize({OptionsPopoverWidth, OptionsPopoverHeight});
    }
    present(sheet, true);
}

// Progress screens get the alert presentation, and anything else, the options sheet included, gets
// the half-height one. The source stands in as host when no presenting controller is given.
std::shared_ptr<platform::PresentationController> EventSessionDetailViewController::presentationControllerFor(
    const std::shared_ptr<platform::ViewController>& presented, const std::shared_ptr<platform::ViewController>& presenting,
    const std::shared_ptr<platform::ViewController>& source) {
    const auto& host = presenting ? presenting : source;
    if (std::dynamic_pointer_cast<ModalProgressViewController>(presented))
        return std::make_shared<AlertModalPresentationController>(presented, host);
    return std::make_shared<HalfModalPresentationController>(presented, host);
}

// Extends the base line, for example with " session=42 sections=pre,post". A data source without
// sections prints "none", while a missing data source leaves the sections part out. A session
// without an ID prints 0.
std::string EventSessionDetailViewController::describeLine() const {
    std::string line = ListViewController::describeLine();
    if (session) line += " session=" + std::to_string(session->sessionID().value_or(0));
    else if (unavailableSession) line += " unavailable=" + std::to_string(unavailableSession->sessionID);
    else line += " session=none";
    if (courseMaterialsDatasource_) {
        std::string sections;
        for (auto kind : courseMaterialsDatasource_->sections())
            sections += std::string(sections.empty() ? "" : ",") + (kind == CourseWorkType::Pre ? "pre" : "post");
        line += " sections=" + (sections.empty() ? std::string("none") : sections);
    }
    return line;
}

}  // namespace zova
