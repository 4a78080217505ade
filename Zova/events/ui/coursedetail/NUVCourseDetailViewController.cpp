#include "Zova/events/ui/coursedetail/NUVCourseDetailViewController.hpp"

#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/View.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"

namespace zova {

NUVCourseDetailViewController::NUVCourseDetailViewController()
    : platform::ListViewController(platform::ListView::Style::Plain) {}

bool NUVCourseDetailViewController::registerScreen() {
    return NUVStoryboardAdditions::addScreen(NUVStoryboardAdditions::EventStoryboardName, StoryboardIdentifier,
                                             [] { return std::make_shared<NUVCourseDetailViewController>(); });
}

std::string NUVCourseDetailViewController::courseTitle() const {
    if (isASingleCourseEvent) return event ? event->title().value_or("") : std::string();
    if (!session) return {};
    if (auto title = session->title()) return *title;
    if (auto course = session->course()) return course->title().value_or("");
    return {};
}

void NUVCourseDetailViewController::viewDidLoad() {
    platform::ListViewController::viewDidLoad();
    if (event && event->type()) eventType = eventtype::fromTypeString(*event->type());
    auto list = listView();
    list->setBackgroundColor(platform::SystemColor::systemBackground());
    list->setTableFooterView(std::make_shared<platform::View>(platform::Rect{}));
    navigationItem()->setTitle(courseTitle());
}

std::string NUVCourseDetailViewController::describeLine() const {
    std::string line = platform::ListViewController::describeLine();
    if (event) line += " event=" + std::to_string(event->eventID().value_or(0));
    if (session) line += " session=" + std::to_string(session->sessionID().value_or(0));
    if (isASingleCourseEvent) line += " singleCourse";
    return line;
}

}  // namespace zova
