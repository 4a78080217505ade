#pragma once
// The other screens and views the month list uses, kept in one place so the list names their
// types only here: the course detail and the older event detail it opens (made by the "Event"
// scene; nothing when the scene gives none or a screen of another class), and the month header
// row of its "Header" prototype. Main thread only.

#include <memory>
#include <string>

namespace platform {
class ListCell;
class ListView;
class ViewController;
}  // namespace platform

namespace zova {

class NUVTrainingEvent;
class NUVTrainingSession;

namespace monthlistdestinations {

// The course detail standing for a one-session event.
std::shared_ptr<platform::ViewController> makeCourseDetail(const std::shared_ptr<NUVTrainingEvent>& event,
                                                           const std::shared_ptr<NUVTrainingSession>& session);
// The older event detail showing the event.
std::shared_ptr<platform::ViewController> makeEventDetail(const std::shared_ptr<NUVTrainingEvent>& event);
bool isCourseDetail(const platform::ViewController& screen);
bool isEventDetail(const platform::ViewController& screen);
// An older event detail that shows an event.
bool eventDetailHasEvent(const platform::ViewController& screen);
// Empties an older event detail.
void clearEventDetail(platform::ViewController& screen);

// The month header prototype under the identifier, and its month text.
void registerMonthHeader(platform::ListView& list, const std::string& identifier);
void setMonthHeaderText(platform::ListCell& header, const std::string& text);

}  // namespace monthlistdestinations
}  // namespace zova
