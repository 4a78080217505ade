#pragma once
// The staging banner: a light blue-grey strip under the navigation bar saying that spotlights are
// the primary content, its one label centred and pinned to all four edges. Main thread only.

#include <memory>

#include "Platform/ui/core/View.hpp"

namespace platform {
class Label;
}

namespace zova {

class SubNavigationView : public platform::View {
public:
    static constexpr const char* BackgroundColorName = "LightBlueGrey";
    static constexpr const char* MessageKey = "VST.STAGING.PRIMARY.SPOTLIGHT.INFO.MESSAGE";

    // Made and set up (the label pins to the banner, which needs the banner shared).
    static std::shared_ptr<SubNavigationView> make(platform::Rect frame = {});
    SubNavigationView();
    explicit SubNavigationView(platform::Rect frame);
    std::string_view className() const override { return "SubNavigationView"; }

    const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }

private:
    void setup();
    std::shared_ptr<platform::Label> titleLabel_;
};

}  // namespace zova
