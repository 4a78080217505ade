#pragma once
// Says that an event's location is still to be determined (scene "Event", identifier
// "SBIDEventVenueTBDVC"; its views from the layout "NUVEventVenueTBDVC"). Main thread only.

#include <memory>

#include "Platform/ui/controllers/ViewController.hpp"

namespace platform {
class Label;
class LayoutConstraint;
}  // namespace platform

namespace zova {

class NUVEventVenueTBDVC : public platform::ViewController {
public:
    static constexpr const char* StoryboardIdentifier = "SBIDEventVenueTBDVC";
    static constexpr const char* LayoutName = "NUVEventVenueTBDVC";
    static constexpr const char* TitleKey = "NUV.EVENT.LOCATION.TITLE";
    static constexpr const char* DescriptionKey = "NUV.EVENT.LOCATION.TBD.DESCRIPTION";
    // The label's distance from the top: the layout's, and on tablets.
    static constexpr double LayoutTopDistance = 24;
    static constexpr double TabletTopDistance = 48;

    NUVEventVenueTBDVC();
    std::string_view className() const override { return "NUVEventVenueTBDVC"; }

    // Adds the screen to the "Event" scene (instantiateEventVenueTBDVC answers it).
    static bool registerScreen();
    static void registerLayout();

    std::shared_ptr<platform::Label> venueTBDDescriptionLabel() const { return venueTBDDescriptionLabel_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> venueTBDLabelTopConstraint() const { return venueTBDLabelTopConstraint_.lock(); }

    void loadView() override;
    void viewDidLoad() override;

private:
    std::weak_ptr<platform::Label> venueTBDDescriptionLabel_;
    std::weak_ptr<platform::LayoutConstraint> venueTBDLabelTopConstraint_;
};

}  // namespace zova
