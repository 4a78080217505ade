#pragma once
// The compact previous/next control of navigation bars: an up and a down arrow, 74 x 33 points,
// in the global tint. Its buttons send their actions to the target on touch-up-inside; the
// target is not retained. Main thread only.

#include <memory>

#include "Platform/ui/core/Action.hpp"
#include "Platform/ui/core/View.hpp"

namespace platform {
class Button;
class Object;
}  // namespace platform

namespace zova {

class NUVUpDownNavigationView : public platform::View {
public:
    static constexpr double Width = 74;
    static constexpr double Height = 33;
    static constexpr double ButtonSide = 33;
    static constexpr double NextButtonX = 41;
    static constexpr const char* PreviousImageName = "UpArrowActive";
    static constexpr const char* NextImageName = "DownArrowActive";

    static std::shared_ptr<NUVUpDownNavigationView> make(const std::shared_ptr<platform::Object>& target,
                                                         platform::Action previousAction, platform::Action nextAction);
    std::string_view className() const override { return "NUVUpDownNavigationView"; }

    const std::shared_ptr<platform::Button>& previousButton() const { return previousButton_; }
    const std::shared_ptr<platform::Button>& nextButton() const { return nextButton_; }

    NUVUpDownNavigationView();

private:
    std::shared_ptr<platform::Button> previousButton_;
    std::shared_ptr<platform::Button> nextButton_;
};

}  // namespace zova
