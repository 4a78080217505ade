/*
 * Registers catalogue screens that show the event cells with made-up events. Opening a screen runs
 * its factory, which in most cases hands showCellsPage a function that makes the rows; the page
 * calls that function when its view loads, after the layouts are registered. Fixture objects all
 * come from one gallery store context, and their dates are counted from the current clock, so a
 * state such as "starts in 10 minutes" holds whenever the screen is opened. A cell that fails to
 * load is replaced by an empty view, because the page uses each row's view without checking it.
 */
#include "Zova/events/ui/EventsGroups.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/ScrollView.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/events/data/NUVEventEntities.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingEventVenue.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/events/ui/EventCollectionViewCell.hpp"
#include "Zova/events/ui/cells/CancelRegistrationButtonCell.hpp"
#include "Zova/events/ui/cells/EventDetailDescriptionCell.hpp"
#include "Zova/events/ui/cells/JoinEventCell.hpp"
#include "Zova/events/ui/cells/NUVEventDetailCell.hpp"
#include "Zova/events/ui/cells/NUVEventSectionHeaderCell.hpp"
#include "Zova/discover/ui/ContentScreenHooks.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/kit/gallery/GalleryPictures.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVGalleryStore.hpp"

namespace zova {

// Has to run before any cell is loaded from its layout. showCellsPage and the schedule screen call
// it on each opening, so the same layouts may be registered repeatedly.
void registerEventCellsLayouts() {
    JoinEventCell::registerLayout();
    EventDetailDescriptionCell::registerLayout();
    CancelRegistrationButtonCell::registerLayout();
    EventCollectionViewCell::registerLayout();
    NUVEventDetailCell::registerLayout();
    NUVEventSectionHeaderCell::registerLayout();
}

namespace {

// Both units are in milliseconds, to match currentTimeInMilliseconds; an hour is 60 * 60000 =
// 3600000.
constexpr std::int64_t CellsGalleryMinute = 60000;
constexpr std::int64_t CellsGalleryHour = 60 * CellsGalleryMinute;

// Every fixture event, session, course and venue is inserted through this context, so objects that
// are linked to each other live in the same store.
const std::shared_ptr<platform::ManagedObjectContext>& cellsGalleryContext() {
    return galleryStoreContext("EventCellsGallery", [](platform::ManagedObjectModelBuilder& builder) {
        (void)registerEventEntities(builder);
    });
}

// A fixture event starting `startIn` from the clock's now (from the hour it is in, when
// `wholeHour`), two hours long.
std::shared_ptr<NUVTrainingEvent> cellsGalleryEvent(std::int64_t id, const char* type, const char* status, std::int64_t startIn,
                                                     bool threshold = false, bool wholeHour = false) {
    auto event = cellsGalleryContext()->insert<NUVTrainingEvent>();
    if (!event) return nullptr;
    std::int64_t now = NUVDateAdditions::currentTimeInMilliseconds();
    // Drops the part of the hour already gone: 7500000 % 3600000 is 300000, which leaves 7200000.
    // Fixtures then start on the hour. Cases that depend on minutes from now must leave wholeHour
    // off.
    if (wholeHour) now -= now % CellsGalleryHour;
    const std::int64_t start = now + startIn;
    event->setEventID(id);
    event->setTitle(std::string("Store Opening Essentials"));
    event->setType(std::string(type));
    event->setStatus(std::string(status));
    event->setStartDate(start);
    event->setEndDate(start + 2 * CellsGalleryHour);
    event->setTimezone(std::string("Europe/Paris"));
    // Set only when asked for, so in other fixtures the attribute stays unset instead of holding
    // false.
    if (threshold) event->setVirtualThresholdEnabled(true);
    return event;
}

// Makes a session with a course of its own, both under the same id, and links the session to the
// event. startIn counts from the event's start and not from the clock: with an offset of one hour,
// the session runs from 60 to 105 minutes into the event.
std::shared_ptr<NUVTrainingSession> cellsGallerySession(const std::shared_ptr<NUVTrainingEvent>& event, std::int64_t id,
                                                        std::optional<std::string> title, std::optional<std::string> location,
                                                        std::int64_t startIn, bool completed) {
    auto& context = cellsGalleryContext();
    auto session = context->insert<NUVTrainingSession>();
    session->setSessionID(id);
    session->setTitle(std::move(title));
    session->setLocation(std::move(location));
    // An event without a start date counts as starting at 0, which leaves startIn itself as the
    // session's start.
    const std::int64_t start = event->startDate().value_or(0) + startIn;
    session->setStartDate(start);
    session->setEndDate(start + 45 * CellsGalleryMinute);
    auto course = context->insert<NUVTrainingCourse>();
    course->setCourseID(id);
    // The course has a title even when the session has none, which is what the untitled session
    // row relies on.
    course->setTitle(std::string("Visual merchandising basics"));
    course->setIsCompleted(completed);
    session->setCourse(course);
    session->setEvent(event);
    return session;
}

// A page of captioned rows from the top of the safe area, each row at its fitted height (or the
// height it asks for), scrolling when taller than the screen.
class CellsGalleryPage : public platform::ViewController {
public:
    // The view must not be null, since loading and layout both dereference it. The defaults give a
    // fitted row on a card, so most rows name only a caption and a view.
    struct Row {
        std::string caption;
        std::shared_ptr<platform::View> view;
        double height = 0;  // 0: fitted
        bool card = true;   // on a card's background; else as the view draws itself
    };
    // Only stores the function. The rows are made in viewDidLoad, so fixture dates are taken from
    // the clock at that time and not when the page is created.
    explicit CellsGalleryPage(std::function<std::vector<Row>()> rows) : makeRows_(std::move(rows)) {}

    void viewDidLoad() override {
        auto root = view();
        root->setBackgroundColor(platform::SystemColor::systemGroupedBackground());
        scroll_ = std::make_shared<platform::ScrollView>();
        root->addSubview(scroll_);
        // The rows are kept as a member because every layout pass measures and places them again.
        rows_ = makeRows_();
        for (const auto& row : rows_) {
            auto caption = std::make_shared<platform::Label>();
            caption->setFont(platform::Font::preferredFont(platform::TextStyle::Caption1));
            caption->setAdjustsFontForContentSizeCategory(true);
            caption->setNumberOfLines(0);
            caption->setTextColor(platform::SystemColor::secondaryLabel());
            caption->setText(row.caption);
            // Captions are added in row order, so captions_[i] belongs to rows_[i];
            // viewDidLayoutSubviews depends on the two lists staying in step.
            captions_.push_back(caption);
            scroll_->addSubview(caption);
            // Applied after the row was configured, so it replaces a background the cell has set
            // on itself. Rows with card set to false keep their own.
            if (row.card) row.view->setBackgroundColor(platform::SystemColor::secondarySystemGroupedBackground());
            scroll_->addSubview(row.view);
        }
    }
    // Stacks captions and rows downwards, with y as the running offset inside the scroll view.
    // With a caption 16 high and a row 50 high, the caption sits at 12, the row at 12 + 16 + 4 =
    // 32, and the next caption at 32 + 50 + 16 = 98. Everything is computed afresh on each pass,
    // so a change of width or text size measures the rows again.
    void viewDidLayoutSubviews() override {
        auto root = view();
        const auto insets = root->safeAreaInsets();
        // The scroll view starts below the top inset and reaches the bottom edge of the view: at a
        // height of 800 with an inset of 50 it is 750 high.
        scroll_->setFrame({0, insets.top, root->bounds().width(), root->bounds().height() - insets.top});
        // Leaves 16 on each side, matching the x of 16 used for the frames below.
        const double width = root->bounds().width() - 32;
        double y = 12;
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            const double captionHeight = captions_[i]->sizeThatFits({width, 0}).height;
            captions_[i]->setFrame({16, y, width, captionHeight});
            y += captionHeight + 4;
            auto& row = rows_[i];
            // An explicit height wins. Otherwise the width is asked for at priority 1000 and the
            // zero height at only 50, so the width is held and the content decides the height.
            const double height = row.height > 0 ? row.height : row.view->systemLayoutSizeFitting({width, 0}, 1000, 50).height;
            row.view->setFrame({16, y, width, height});
            row.view->layoutIfNeeded();
            y += height + 16;
        }
        // y already includes the 16 after the last row, which becomes the bottom margin.
        scroll_->setContentSize({root->bounds().width(), y});
    }

private:
    std::function<std::vector<Row>()> makeRows_;
    std::vector<Row> rows_;
    std::vector<std::shared_ptr<platform::Label>> captions_;
    std::shared_ptr<platform::ScrollView> scroll_;
};

void showCellsPage(platform::Window& window, std::function<std::vector<CellsGalleryPage::Row>()> rows) {
    // Comes before the page is created because the row function loads cells, and an unregistered
    // layout would leave only empty views.
    registerEventCellsLayouts();
    window.setRootViewController(std::make_shared<CellsGalleryPage>(std::move(rows)));
}

std::shared_ptr<platform::View> joinRow(const std::shared_ptr<NUVTrainingEvent>& event, bool instruction) {
    auto cell = JoinEventCell::loadFromLayout();
    // An empty view stands in for a cell that did not load, so the page can still use the row's
    // view unchecked. The other row helpers do the same.
    if (!cell) return std::make_shared<platform::View>();
    if (instruction) cell->configureInstruction(event);
    else cell->configure(event);
    return cell;
}

std::shared_ptr<platform::View> sessionRow(const std::shared_ptr<NUVTrainingSession>& session, std::optional<std::string> count) {
    auto cell = NUVEventDetailCell::loadFromLayout();
    if (!cell) return std::make_shared<platform::View>();
    cell->setSession(session);
    // The label is filled and revealed only when a count was passed; without one it stays as
    // setSession left it.
    if (auto label = cell->count(); label && count) {
        label->setText(std::move(count));
        label->setHidden(false);
    }
    return cell;
}

// ---- The course cells: description card, event rows, cancel row ---------------------------------

struct CourseCellsLook {
    std::optional<platform::DeviceProfile> profile;
    std::optional<platform::ContentSizeCategory> category;
    std::optional<platform::UserInterfaceStyle> style;
};

void applyCourseCellsLook(const CourseCellsLook& look) {
    auto app = platform::Application::shared();
    if (!app) return;
    // Starts from the given profile or the app's present one, then lays the text size and style
    // over it. The tablet look sets neither, so it keeps the tablet profile's own values. The
    // result applies to the whole application and not just to one window, and it must be in place
    // before the rows are made.
    auto profile = look.profile.value_or(app->profile());
    if (look.category) profile.contentSizeCategory = *look.category;
    if (look.style) profile.appearance = *look.style;
    app->applyProfile(profile);
}

// A course-work item list: one quiz, done or still to do.
platform::Value courseCellsQuiz(std::int64_t id, bool done) {
    platform::Array quiz{platform::Value(platform::Dictionary{
        {"type", "QUIZ"}, {"assessmentID", id}, {"principalAssessmentID", id}, {"title", "Range check"}, {"isCompleted", done}, {"isPassed", done}})};
    return platform::Value(platform::Dictionary{{"preWork", quiz}, {"postWork", platform::Array{}}});
}

// The cases fill this by position, so the order of the fields matters. The last four have
// defaults, and a case that needs a later one must spell out those before it, as the cancelled
// case does to reach venue.
struct CourseCellsCase {
    std::string caption;
    std::int64_t id;
    const char* type;
    const char* status;  // "" for none
    const char* localized;
    std::int64_t startIn;
    bool workDone = true;
    bool closed = false;
    const char* reason = nullptr;
    bool venue = true;
};

// The case's event: two hours long, one session whose course's quiz is done or open.
std::shared_ptr<NUVTrainingEvent> courseCellsEvent(const CourseCellsCase& c) {
    // Whole hours are used for all these cases, so startIn is counted from the top of the current
    // hour.
    auto event = cellsGalleryEvent(c.id, c.type, c.status, c.startIn, false, true);
    if (!event) return nullptr;
    // cellsGalleryEvent has stored an empty string by now; this turns it into no status at all.
    if (!*c.status) event->setStatus(std::nullopt);
    event->setTitle(std::string("Spring Product Launch"));
    event->setLocalizedStatus(*c.localized ? std::optional<std::string>(c.localized) : std::nullopt);
    event->setEventStatus(std::string(c.closed ? "Closed" : "Open"));
    if (c.reason) event->setReasonForStatusChange(std::string(c.reason));
    event->setTitleDesc(std::string("<p>Hands-on with the new range. Read the guide at www.zova.example/launch before you come.</p>"
                                    "<ul><li>Bring your name badge</li><li>Wear comfortable shoes</li></ul>"));
    if (c.venue) {
        auto venue = cellsGalleryContext()->insert<NUVTrainingEventVenue>();
        venue->setVenueName(std::string("Flagship Store"));
        venue->setFormattedAddress(std::string("12 Rue de Rivoli, Paris"));
        event->setVenue(venue);
    }
    // The session, its course and the quiz share an id ten times the event's: event 7501 gets
    // 75010. workDone marks both the course and its quiz, so the two never disagree.
    auto session = cellsGallerySession(event, c.id * 10, std::string("The range"), std::nullopt, 0, c.workDone);
    if (auto course = session->course()) course->setAssessments(courseCellsQuiz(c.id * 10, c.workDone));
    return event;
}

// Offsets are chosen so that each event is clearly before, during or after its time. At 10:37 the
// hour rounds to 10:00: ahead starts at 12:00 two days later, past ran from 04:00 to 06:00 the day
// before, and the attending case runs from 9:00 to 11:00, so it is under way at any minute of the
// hour.
std::vector<CourseCellsCase> courseStatusCases() {
    constexpr std::int64_t ahead = 50 * CellsGalleryHour, past = -30 * CellsGalleryHour;
    return {
        {"No status: invited, calendar greyed", 7501, "Classroom", "", "Invited", ahead},
        {"Registered, course work still open", 7502, "Classroom", "registered", "Registered", ahead, false},
        {"Attending: pending", 7503, "Classroom", "attending", "Attending", -CellsGalleryHour},
        {"No show after the end, threshold not met", 7504, "Virtual", "no show", "No Show", past, true, false, "THRESHOLD_NOT_MET"},
        {"Attended, ended, all work done: credit", 7505, "Classroom", "attended", "Attended", past},
        {"Attended, closed, ended, work open: incomplete", 7506, "Classroom", "attended", "Attended", past, false, true},
        {"Virtual, registered: no place", 7507, "Virtual", "registered", "Registered", ahead},
        {"Waitlisted", 7508, "In Store", "waitlisted", "Waitlisted", ahead},
        {"Cancelled, no venue", 7509, "Classroom", "cancelled", "Cancelled", ahead, true, false, nullptr, false},
    };
}

void signInCourseCellsLearner() {
    // A learner who is already signed in is left alone; the made-up one is set only when there is
    // none.
    if (NUVAppSession::sharedSession().learnerID()) return;
    auto details = std::make_shared<NUVLearnerDetails>();
    details->learnerID = 501;
    details->preferredLocaleCode = "en_US";
    NUVAppSession::sharedSession().setLearnerDetails(details);
}

std::shared_ptr<platform::View> descriptionRow(const std::shared_ptr<NUVTrainingEvent>& event) {
    auto cell = EventDetailDescriptionCell::loadFromLayout();
    if (!cell) return std::make_shared<platform::View>();
    cell->configure(event);
    return cell;
}

std::shared_ptr<platform::View> eventRow(const std::shared_ptr<NUVTrainingEvent>& event, bool lineBelow) {
    auto cell = EventCollectionViewCell::loadFromLayout();
    if (!cell) return std::make_shared<platform::View>();
    cell->configure(event);
    // Set in both directions, so the result does not depend on how the layout or configure left
    // the line.
    if (auto line = cell->separateLine()) line->setHidden(!lineBelow);
    return cell;
}

// The look and the learner are set before the page is shown, because the cell is configured while
// the page loads and would miss a later change.
platform::ScreenCatalogue::Factory descriptionScreen(CourseCellsLook look, bool picture) {
    return [look, picture](platform::Window& window) {
        applyCourseCellsLook(look);
        signInCourseCellsLearner();
        showCellsPage(window, [picture] {
            CourseCellsCase registered{"Registered classroom event", 7521, "Classroom", "registered", "Registered", 50 * CellsGalleryHour};
            auto event = courseCellsEvent(registered);
            // Written before descriptionRow configures the cell, and under the event's own id, so
            // the picture is already there when the cell is set up.
            if (picture && event) writeGalleryPicture(NUVTrainingEvent::ImageType, registered.id, 0x1F6FD1, 0x5FA8F5);
            return std::vector<CellsGalleryPage::Row>{{registered.caption, descriptionRow(event)}};
        });
    };
}

platform::ScreenCatalogue::Factory eventRowsScreen(CourseCellsLook look) {
    return [look](platform::Window& window) {
        applyCourseCellsLook(look);
        showCellsPage(window, [] {
            std::vector<CellsGalleryPage::Row> rows;
            const auto cases = courseStatusCases();
            for (std::size_t i = 0; i < cases.size(); ++i) {
                auto c = cases[i];
                // Works on a copy and moves the ids from 7501 onwards to 7601 onwards, so these
                // events do not share ids with those of the statuses screen.
                c.id += 100;
                // The line below is shown for every row but the last: with nine cases, i = 8 gives
                // 9 < 9, which is false.
                rows.push_back({c.caption, eventRow(courseCellsEvent(c), i + 1 < cases.size())});
            }
            return rows;
        });
    };
}

}  // namespace

// Registration only stores factories; events and cells are made when a screen is opened.
void registerEventCellsGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("courses.descriptionCell", descriptionScreen({}, false));
    catalogue.registerScreen("courses.descriptionCell.tablet", descriptionScreen({platform::DeviceProfile::tablet(), std::nullopt, std::nullopt}, true));
    catalogue.registerScreen("courses.descriptionCell.dark", descriptionScreen({std::nullopt, std::nullopt, platform::UserInterfaceStyle::Dark}, false));
    catalogue.registerScreen("courses.descriptionCell.statuses", [](platform::Window& window) {
        showCellsPage(window, [] {
            std::vector<CellsGalleryPage::Row> rows;
            for (const auto& c : courseStatusCases()) rows.push_back({c.caption, descriptionRow(courseCellsEvent(c))});
            return rows;
        });
    });
    catalogue.registerScreen("courses.eventRows", eventRowsScreen({}));
    catalogue.registerScreen("courses.eventRows.accessibility",
                             eventRowsScreen({std::nullopt, platform::ContentSizeCategory::AccessibilityLarge, std::nullopt}));
    catalogue.registerScreen("courses.eventRows.dark", eventRowsScreen({std::nullopt, std::nullopt, platform::UserInterfaceStyle::Dark}));
    catalogue.registerScreen("courses.cancelCell", [](platform::Window& window) {
        showCellsPage(window, [] {
            // No handler is set on the cell, so tapping the button in the gallery does nothing.
            auto cancel = CancelRegistrationButtonCell::loadFromLayout();
            if (cancel) cancel->configure();
            return std::vector<CellsGalleryPage::Row>{
                {"Cancel registration", cancel ? std::static_pointer_cast<platform::View>(cancel) : std::make_shared<platform::View>(), 0,
                 false}};
        });
    });
    // These events count from the exact time and not from the whole hour. At 10:37, rounding would
    // put a start 10 minutes ahead at 10:10, already past, and the live and greyed join lines
    // would no longer show as captioned.
    catalogue.registerScreen("events.cells.join", [](platform::Window& window) {
        showCellsPage(window, [] {
            return std::vector<CellsGalleryPage::Row>{
                {"Join line live (starts in 10 minutes), credit note",
                 joinRow(cellsGalleryEvent(7101, "Virtual", "registered", 10 * CellsGalleryMinute, true), false)},
                {"Join line greyed (starts in 16 minutes)",
                 joinRow(cellsGalleryEvent(7102, "Virtual", "registered", 16 * CellsGalleryMinute), false)},
                {"Invited: no join line, credit note only",
                 joinRow(cellsGalleryEvent(7103, "Virtual", "invited", 3 * CellsGalleryHour, true), false)},
                {"Instruction: virtual no-show",
                 joinRow(cellsGalleryEvent(7104, "Virtual", "no show", -5 * CellsGalleryHour), true)},
                {"Instruction: invitation to a past event",
                 joinRow(cellsGalleryEvent(7105, "Classroom", "invited", -5 * CellsGalleryHour), true)},
            };
        });
    });
    catalogue.registerScreen("events.cells.session", [](platform::Window& window) {
        showCellsPage(window, [] {
            auto classroom = cellsGalleryEvent(7201, "Classroom", "registered", 26 * CellsGalleryHour, false, true);
            auto online = cellsGalleryEvent(7202, "Virtual", "registered", 26 * CellsGalleryHour, false, true);
            auto header = NUVEventSectionHeaderCell::loadFromLayout();
            if (header)
                if (auto month = header->monthLabel()) month->setText(std::string("July 2026"));
            return std::vector<CellsGalleryPage::Row>{
                {"Month header", header ? std::static_pointer_cast<platform::View>(header) : std::make_shared<platform::View>(),
                 NUVEventSectionHeaderCell::RowHeight, false},
                {"Session with a location, course completed",
                 sessionRow(cellsGallerySession(classroom, 7211, std::string("Welcome and tour"), std::string("Room 4, Level 2"), 0, true),
                            std::string("1"))},
                {"Untitled session: the course's title, no location",
                 sessionRow(cellsGallerySession(classroom, 7212, std::nullopt, std::nullopt, CellsGalleryHour, false), std::nullopt)},
                {"Virtual session: centred name, device time",
                 sessionRow(cellsGallerySession(online, 7213, std::string("Online kick-off"), std::string("Room 9"), 0, false),
                            std::nullopt)},
            };
        });
    });
    catalogue.registerScreen("events.schedule", [](platform::Window& window) {
        // This screen does not go through showCellsPage, so it registers the layouts itself.
        registerEventCellsLayouts();
        auto event = cellsGalleryEvent(7401, "Classroom", "registered", 26 * CellsGalleryHour, false, true);
        cellsGallerySession(event, 7411, std::string("Welcome and tour"), std::string("Room 4"), 0, true);
        cellsGallerySession(event, 7412, std::nullopt, std::nullopt, 3 * CellsGalleryHour, false);
        // Offsets count from the event's start, so this session begins a full day after the first
        // one.
        cellsGallerySession(event, 7413, std::string("Floor practice"), std::string("Sales floor"), 24 * CellsGalleryHour, false);
        auto screen = ContentScreenHooks::makeEventSchedule(event);
        // When the hook returns no screen, an empty controller takes its place, so the navigation
        // controller still has a root.
        window.setRootViewController(platform::NavigationController::withRoot(screen ? screen : std::make_shared<platform::ViewController>()));
    });
    catalogue.registerScreen("events.cells.cards", [](platform::Window& window) {
        showCellsPage(window, [] {
            auto event = cellsGalleryEvent(7301, "Classroom", "registered", 50 * CellsGalleryHour, false, true);
            event->setLocalizedStatus(std::string("Registered"));
            event->setTitleDesc(std::string("<p>Bring your <b>name badge</b> and comfortable shoes.</p>"));
            auto venue = cellsGalleryContext()->insert<NUVTrainingEventVenue>();
            venue->setVenueName(std::string("Flagship Store"));
            venue->setFormattedAddress(std::string("Smith & Sons, 12 Main St\nSpringfield"));
            event->setVenue(venue);
            auto description = EventDetailDescriptionCell::loadFromLayout();
            if (description) description->configure(event);
            auto cancel = CancelRegistrationButtonCell::loadFromLayout();
            if (cancel) cancel->configure();
            // The description takes the default card background. The cancel row turns it off, so
            // the filled button stands directly on the page, and passes a height of 0 to be
            // fitted.
            return std::vector<CellsGalleryPage::Row>{
                {"Description card", description ? std::static_pointer_cast<platform::View>(description) : std::make_shared<platform::View>()},
                {"Cancel registration", cancel ? std::static_pointer_cast<platform::View>(cancel) : std::make_shared<platform::View>(), 0,
                 false},
            };
        });
    });
}

}  // namespace zova
