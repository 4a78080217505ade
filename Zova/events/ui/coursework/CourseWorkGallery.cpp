/*
 * Puts two sample screens in the screen catalogue, the pre-work list and a stack of event cells,
 * and registers the layouts of this group. Opening either entry runs galleryEvent, which fills a
 * store context with one event, its two sessions with their courses, and a venue. The pre-work
 * entry hands that event to the real controller, while the cell entry configures the banner,
 * picture and map itself with fixed content. registerCourseWorkLayouts has to run before the
 * pre-work entry is opened, since the controller is made from the scene it contributes to.
 */
#include "Zova/events/ui/EventsGroups.hpp"

#include <cstdint>
#include <memory>
#include <string>

#include "Platform/foundation/Value.hpp"
#include "Platform/services/Location.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/events/data/NUVEventEntities.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingEventVenue.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/events/ui/coursework/CourseWorkCollectionViewController.hpp"
#include "Zova/events/ui/coursework/EventBannerCollectionViewCell.hpp"
#include "Zova/events/ui/coursework/EventImageCell.hpp"
#include "Zova/events/ui/coursework/EventMapCell.hpp"
#include "Zova/kit/ReuseableBannerView.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/store/NUVGalleryStore.hpp"

namespace zova {

namespace {

using platform::Array;
using platform::Dictionary;

// 2026-07-18 09:30 in New York.
constexpr std::int64_t GalleryStart = 1784381400000;
constexpr std::int64_t GalleryHour = 3'600'000;
// One day in milliseconds, 86,400,000, the unit of all the start and end dates here.
constexpr std::int64_t GalleryDay = 24 * GalleryHour;

// galleryEvent and addGallerySession each fetch the context here and then link their objects to
// one another, so both calls must yield the same context.
const std::shared_ptr<platform::ManagedObjectContext>& courseWorkGalleryContext() {
    return galleryStoreContext("CourseWorkGallery", [](platform::ManagedObjectModelBuilder& builder) {
        (void)registerLearnEntities(builder);
        (void)registerEventEntities(builder);
    });
}

// Makes an assessment when `type` is given and a resource when it is null; the two kinds carry
// different id keys. For example, a "POLL" with id 3 gets assessmentID 3 and principalAssessmentID
// 103, while a null type with id 2003 gets assetID and displayPosition 2003.
Dictionary galleryItem(const char* type, const std::string& title, bool done, std::int64_t id) {
    Dictionary item{{"title", title}, {"isCompleted", done}};
    if (type) {
        item.set("type", type);
        item.set("assessmentID", id);
        item.set("principalAssessmentID", id + 100);
        // A quiz is judged by "isPassed" before "isCompleted", so both get the same value and the
        // sample quiz lands where `done` says.
        if (std::string(type) == "QUIZ") item.set("isPassed", done);
    } else {
        item.set("assetID", id);
        item.set("displayPosition", id);
    }
    return item;
}

// Adds one two-hour session with a course of its own. The event must already have its id, because
// the session copies it as well as being linked to the event.
void addGallerySession(const std::shared_ptr<NUVTrainingEvent>& event, std::int64_t id, std::int64_t start, Array assessments,
                       Array resources) {
    auto context = courseWorkGalleryContext();
    auto session = context->insert<NUVTrainingSession>();
    session->setSessionID(id);
    session->setEventID(event->eventID());
    session->setTitle("Session " + std::to_string(id));
    session->setStartDate(start);
    session->setEndDate(start + 2 * GalleryHour);
    auto course = context->insert<NUVTrainingCourse>();
    // Keeps course ids apart from session ids: sessions 11 and 12 get courses 311 and 312.
    course->setCourseID(id + 300);
    course->setTitle(std::string("Store Opening Essentials"));
    // Everything goes under "preWork" and "postWork" stays an empty array, so only a screen of
    // type Pre has items to show.
    course->setAssessments(platform::Value(Dictionary{{"preWork", std::move(assessments)}, {"postWork", Array{}}}));
    course->setResources(platform::Value(Dictionary{{"preWork", std::move(resources)}, {"postWork", Array{}}}));
    session->setCourse(course);
    session->setEvent(event);
}

// Inserts a new set of objects at each call, always with event id 5101, and does not save the
// context.
std::shared_ptr<NUVTrainingEvent> galleryEvent() {
    auto context = courseWorkGalleryContext();
    auto event = context->insert<NUVTrainingEvent>();
    event->setEventID(std::int64_t{5101});
    event->setTitle(std::string("Store Opening Essentials"));
    event->setType(std::string("Classroom"));
    event->setStatus(std::string("registered"));
    event->setEventStatus(std::string("Open"));
    event->setStartDate(GalleryStart);
    // 26 hours after the start, which is exactly when the second session ends: it begins one day
    // later and lasts two hours.
    event->setEndDate(GalleryStart + GalleryDay + 2 * GalleryHour);
    // Mixes open and completed items so that the ordering shows: the quiz and "Welcome video" come
    // first, then the completed survey and "Floor plan".
    addGallerySession(event, 11, GalleryStart,
                      Array{galleryItem("QUIZ", "Product knowledge check", false, 1), galleryItem("SURVEY", "Before you arrive", true, 2)},
                      Array{galleryItem(nullptr, "Welcome video", false, 2001), galleryItem(nullptr, "Floor plan", true, 2002)});
    // Starting 24 hours later puts this session on the next calendar day, which gives the list a
    // second section.
    addGallerySession(event, 12, GalleryStart + GalleryDay,
                      Array{galleryItem("POLL", "Which shift suits you?", false, 3)},
                      Array{galleryItem(nullptr, "Opening checklist", false, 2003)});
    auto venue = context->insert<NUVTrainingEventVenue>();
    venue->setVenueName(std::string("Main campus"));
    venue->setAddressLine1(std::string("Rämistrasse 101"));
    venue->setCity(std::string("Zürich"));
    venue->setCountry(std::string("Switzerland"));
    // The address text is composed from the venue's own fields, so this has to follow the setters
    // above.
    venue->setFormattedAddress(venue->fullAddressText());
    event->setVenue(venue);
    return event;
}

// A soft diagonal gradient standing in for the event's picture.
std::shared_ptr<platform::Image> galleryPicture() {
    constexpr std::uint32_t Side = 96;
    platform::Data pixels(Side * Side * 4);
    for (std::uint32_t y = 0; y < Side; ++y)
        for (std::uint32_t x = 0; x < Side; ++x) {
            // Four bytes per pixel, row by row: the last pixel, x = y = 95, starts at 36860 and
            // ends the buffer of 36864 bytes.
            const std::size_t at = (y * Side + x) * 4;
            pixels[at] = static_cast<std::uint8_t>(40 + x);
            pixels[at + 1] = static_cast<std::uint8_t>(90 + y);
            // With x and y at most 95 the three channels stay within 40–135, 90–185 and 137–200,
            // so none of the casts wraps.
            pixels[at + 2] = static_cast<std::uint8_t>(200 - (x + y) / 3);
            pixels[at + 3] = 255;
        }
    return platform::Image::withPixels(Side, Side, std::move(pixels));
}

// The three cells as the detail shows them: the banner, the picture (shorter here, so that all
// three fit) and the venue's map with its pin.
class EventMediaCellsStage : public platform::ViewController {
public:
    void viewDidLoad() override {
        auto root = view();
        root->setBackgroundColor(platform::SystemColor::systemGroupedBackground());
        setTitle(std::string("Event cells"));
        auto event = galleryEvent();

        auto banner = EventBannerCollectionViewCell::loadFromLayout();
        if (banner && banner->bannerView())
            banner->bannerView()->configure(nullptr, "Pending", "Your attendance is being confirmed.", platform::SystemColor::label(),
                                            platform::SystemColor::systemYellow());
        auto picture = std::make_shared<EventImageCell>();
        picture->configure(event);
        // Set after configure, so that the drawn picture is the last image given to the cell.
        picture->imageView()->setImage(galleryPicture());
        auto map = std::make_shared<EventMapCell>();
        map->configure(event);
        platform::Placemark place;
        place.location = platform::Location{47.3769, 8.5417, 10, {}};
        place.name = "Main campus";
        // Passes back the address the cell holds after configure, together with a fixed
        // coordinate, so the pin's place does not depend on a lookup made here.
        map->showPlacemark(map->geocodedAddress(), {place}, std::nullopt);
        cells_ = {banner, picture, map};

        auto stack = std::make_shared<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{});
        stack->setAxis(platform::LayoutAxis::Vertical);
        stack->setSpacing(16);
        stack->setTranslatesAutoresizingMaskIntoConstraints(false);
        // The stack must be in the root's tree before the constraints tying it to the safe area
        // are activated, as these need a common ancestor.
        root->addSubview(stack);
        for (const auto& cell : cells_)
            if (cell) {
                cell->setTranslatesAutoresizingMaskIntoConstraints(false);
                stack->addArrangedSubview(cell);
            }
        // A cell's content is placed by its frame, so each row here takes its fitted height.
        picture->heightAnchor().constraintEqualToConstant(220)->setActive(true);
        // The view has no width of its own yet: the phone's.
        const double width = (root->bounds().width() > 0 ? root->bounds().width() : 375) - 40;
        // Fits the banner and the map at that width, 335 when the root has none (375 less the two
        // insets of 20). The heights are constants taken once, so a later change of width does not
        // refit them. The picture is left out because its height is fixed above.
        for (const auto& cell : {std::static_pointer_cast<platform::View>(banner), std::static_pointer_cast<platform::View>(map)})
            if (cell) cell->heightAnchor().constraintEqualToConstant(cell->systemLayoutSizeFitting({width, 0}, 1000, 50).height)->setActive(true);
        auto safe = root->safeAreaLayoutGuide();
        // No bottom constraint: the row heights and the spacing of 16 decide how tall the stack
        // is.
        platform::LayoutConstraint::activate({
            stack->topAnchor().constraintEqualTo(safe->topAnchor(), 16),
            stack->leadingAnchor().constraintEqualTo(safe->leadingAnchor(), 20),
            safe->trailingAnchor().constraintEqualTo(stack->trailingAnchor(), 20),
        });
    }

private:
    // In display order, top to bottom. The banner's entry is null when its layout could not be
    // loaded, so loops over the cells check each one.
    std::vector<std::shared_ptr<platform::View>> cells_;
};

}  // namespace

void registerCourseWorkLayouts() {
    EventBannerCollectionViewCell::registerLayout();
    CourseWorkCollectionViewController::registerScreen();
}

// The event is made inside the callbacks, so registering the entries leaves the store untouched.
void registerCourseWorkGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("events.courseWork", [](platform::Window& window) {
        auto screen = CourseWorkCollectionViewController::make(galleryEvent(), CourseWorkType::Pre);
        // Without the screen in the scene the window keeps whatever root it had.
        if (!screen) return;
        // An empty controller at the root, so that the course-work screen is a pushed one and has
        // something to go back to.
        auto below = std::make_shared<platform::ViewController>();
        auto navigation = platform::NavigationController::withRoot(below);
        navigation->pushViewController(screen, false);
        window.setRootViewController(navigation);
    });
    catalogue.registerScreen("events.cells.media", [](platform::Window& window) {
        window.setRootViewController(platform::NavigationController::withRoot(std::make_shared<EventMediaCellsStage>()));
    });
}

}  // namespace zova
