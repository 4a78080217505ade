#pragma once
// The older detail of one course of a training event: opened for one session of an event, or, with
// isASingleCourseEvent, standing for a whole one-session event (scene "Event", identifier
// "SBIDCourseDetailTVC"). So far the least screen: a plain table titled by courseTitle, without
// rows. The opener sets the fields before the view loads. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "Platform/ui/lists/controllers/ListViewController.hpp"
#include "Zova/events/data/NUVEventType.hpp"

namespace zova {

class NUVTrainingEvent;
class NUVTrainingSession;

class NUVCourseDetailViewController : public platform::ListViewController {
public:
    static constexpr const char* StoryboardIdentifier = "SBIDCourseDetailTVC";

    NUVCourseDetailViewController();
    std::string_view className() const override { return "NUVCourseDetailViewController"; }

    // Adds the screen to the "Event" scene (instantiateCourseDetail answers it).
    static bool registerScreen();

    std::shared_ptr<NUVTrainingEvent> event;
    std::shared_ptr<NUVTrainingSession> session;
    bool isASingleCourseEvent = false;
    std::optional<EventType> eventType;

    // A single-course event's title; otherwise the session's title, else its course's; empty when
    // the object needed is absent.
    std::string courseTitle() const;

    void viewDidLoad() override;
    std::string describeLine() const override;
};

}  // namespace zova
