/*
 * Builds a fixed-size view holding two image buttons that differ only in position, image and
 * action. make is what creates the buttons and connects them to the target; the buttons then
 * report taps without passing through this class.
 */
#include "Zova/kit/NUVUpDownNavigationView.hpp"

#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Control.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/archive/NUVImageAdditions.hpp"

namespace zova {

// Sets the size only; previousButton and nextButton are null unless the view comes from make.
NUVUpDownNavigationView::NUVUpDownNavigationView() : View(platform::Rect{0, 0, Width, Height}) {}

std::shared_ptr<NUVUpDownNavigationView> NUVUpDownNavigationView::make(const std::shared_ptr<platform::Object>& target,
                                                                       platform::Action previousAction,
                                                                       platform::Action nextAction) {
    auto control = std::make_shared<NUVUpDownNavigationView>();
    // Shared recipe for both arrows, so their colours and event stay alike.
    auto button = [&](double x, const char* imageName, platform::Action action) {
        auto made = std::make_shared<platform::Button>(platform::Button::Type::Custom, platform::Rect{x, 0, ButtonSide, ButtonSide});
        made->setTintColor(NUVColorAdditions::globalTintColor());
        // A custom button draws its template image in its title colour, so that follows the tint;
        // a disabled arrow is the faded tint.
        made->setTitleColor(NUVColorAdditions::globalTintColor(), platform::ControlState::Normal);
        made->setTitleColor(NUVColorAdditions::globalTintColorWithReducedAlpha(), platform::ControlState::Disabled);
        made->setImage(NUVImageAdditions::templateImageNamed(imageName));
        // Controls hold their targets weakly.
        made->addTarget(target, std::move(action), platform::ControlEvent::TouchUpInside);
        return made;
    };
    control->previousButton_ = button(0, PreviousImageName, std::move(previousAction));
    // Starting at 41 and 33 wide, it ends at 74, the view's full width, leaving 8 points after the
    // first button.
    control->nextButton_ = button(NextButtonX, NextImageName, std::move(nextAction));
    control->addSubview(control->nextButton_);
    control->addSubview(control->previousButton_);
    return control;
}

}  // namespace zova
