#pragma once
// A section footer that paints the named colour "For You Section Separator" and a hairline 5
// points above its bottom edge. Built in code and registered by class; screens hide or show the
// separator. Main thread only.

#include <memory>

#include "Platform/ui/lists/core/ReusableView.hpp"

namespace platform {
class LayoutBuilder;
}

namespace zova {

class FooterBackgroundSupplementaryView : public platform::ReusableView {
public:
    FooterBackgroundSupplementaryView();
    explicit FooterBackgroundSupplementaryView(platform::Rect frame);
    std::string_view className() const override { return "FooterBackgroundSupplementaryView"; }

    // There is no archived form of this view: making one from a layout file stops the program.
    [[noreturn]] static std::shared_ptr<FooterBackgroundSupplementaryView> initWithCoder(platform::LayoutBuilder& builder);

    const std::shared_ptr<platform::View>& separatorView() const { return separatorView_; }

    void didMoveToSuperview() override;

private:
    std::shared_ptr<platform::View> separatorView_;
    bool separatorPlaced_ = false;
};

}  // namespace zova
