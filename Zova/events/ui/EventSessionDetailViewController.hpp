#pragma once
// The session detail of a course: the learner's session of it (with the link to its event), or,
// when the learner has none, the course described as unavailable from its asset. So far the least
// screen: the course's title and description. The presenter sets the fields before the view
// loads. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "Platform/ui/controllers/ViewController.hpp"
#include "Zova/events/data/NUVCourseMaterialType.hpp"

namespace platform {
class Label;
class StackView;
}  // namespace platform

namespace zova {

class NUVTrainingSession;

class EventSessionDetailViewController : public platform::ViewController {
public:
    static constexpr const char* StoryboardIdentifier = "SBIDEventSessionDetailVC";

    EventSessionDetailViewController();
    std::string_view className() const override { return "EventSessionDetailViewController"; }

    // Adds the screen to the "Discover" scene (instantiateEventSessionDetailVC answers it).
    static bool registerScreen();

    std::shared_ptr<NUVTrainingSession> session;
    std::optional<UnavailableSession> unavailableSession;
    bool showLinkToEvent = false;

    // What the screen shows: the session's course title (else the session's), else the
    // unavailable course's; none with neither.
    std::optional<std::string> displayedTitle() const;
    std::optional<std::string> displayedDescription() const;

    std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_; }
    std::shared_ptr<platform::Label> descriptionLabel() const { return descriptionLabel_; }

    void viewDidLoad() override;

private:
    std::shared_ptr<platform::StackView> stack_;
    std::shared_ptr<platform::Label> titleLabel_;
    std::shared_ptr<platform::Label> descriptionLabel_;
};

}  // namespace zova
