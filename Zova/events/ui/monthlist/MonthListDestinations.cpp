/*
 * Makes the detail screens from the storyboard and recognises them again when they come back as
 * plain view controllers. Callers hold base types, so the concrete class is found here by a
 * dynamic cast, and a mismatch gives null, false or no action instead of an error. The month
 * header follows the same pattern: its layout goes to the list under an identifier, and the text
 * is set later on the cell.
 */
#include "Zova/events/ui/monthlist/MonthListDestinations.hpp"

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/lists/table/ListCell.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/events/ui/cells/NUVEventSectionHeaderCell.hpp"
#include "Zova/events/ui/coursedetail/NUVCourseDetailViewController.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"

#include "Zova/events/ui/olderdetail/NUVEventsDetailVC.hpp"

namespace zova::monthlistdestinations {

std::shared_ptr<platform::ViewController> makeCourseDetail(const std::shared_ptr<NUVTrainingEvent>& event,
                                                           const std::shared_ptr<NUVTrainingSession>& session) {
    auto screen = std::dynamic_pointer_cast<NUVCourseDetailViewController>(NUVStoryboardAdditions::instantiateCourseDetail());
    // The cast gives null both when the storyboard returns nothing and when it returns another
    // class, so this one test covers the two cases.
    if (!screen) return nullptr;
    screen->event = event;
    screen->isASingleCourseEvent = true;
    screen->session = session;
    return screen;
}

// The pointer form of the cast yields null on a mismatch where the reference form would throw. A
// subclass also counts as a match.
bool isCourseDetail(const platform::ViewController& screen) {
    return dynamic_cast<const NUVCourseDetailViewController*>(&screen) != nullptr;
}

std::shared_ptr<platform::ViewController> makeEventDetail(const std::shared_ptr<NUVTrainingEvent>& event) {
    auto screen = std::dynamic_pointer_cast<NUVEventsDetailVC>(NUVStoryboardAdditions::instantiateEventDetail());
    if (!screen) return nullptr;
    screen->setFetchedEvent(event);
    return screen;
}
bool isEventDetail(const platform::ViewController& screen) { return dynamic_cast<const NUVEventsDetailVC*>(&screen) != nullptr; }
bool eventDetailHasEvent(const platform::ViewController& screen) {
    auto detail = dynamic_cast<const NUVEventsDetailVC*>(&screen);
    // False for a screen of another class as well as for a detail emptied by clearEventDetail.
    return detail && detail->fetchedEvent();
}
void clearEventDetail(platform::ViewController& screen) {
    if (auto detail = dynamic_cast<NUVEventsDetailVC*>(&screen)) detail->setFetchedEvent(nullptr);
}

void registerMonthHeader(platform::ListView& list, const std::string& identifier) {
    // Registers the layout on first use, so a list can be set up without an earlier registration
    // step, and a second list does not register it again.
    if (!platform::LayoutResource::exists(NUVEventSectionHeaderCell::LayoutName)) NUVEventSectionHeaderCell::registerLayout();
    list.registerCellResource(identifier, NUVEventSectionHeaderCell::LayoutName);
}
void setMonthHeaderText(platform::ListCell& header, const std::string& text) {
    if (auto cell = dynamic_cast<NUVEventSectionHeaderCell*>(&header))
        if (auto label = cell->monthLabel()) label->setText(text);
}

}  // namespace zova::monthlistdestinations
