#pragma once
// A button whose title wraps over as many lines as it needs and grows the button's height with
// it (the tips and action cells). Main thread only.

#include <memory>

#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/resources/OutletHolder.hpp"

namespace zova {

class MultiLineButton : public platform::Button, public platform::OutletHolder {
public:
    static std::shared_ptr<MultiLineButton> make(Type type = Type::Custom, platform::Rect frame = {});
    explicit MultiLineButton(Type type = Type::Custom) : Button(type) {}
    MultiLineButton(Type type, platform::Rect frame) : Button(type, frame) {}
    std::string_view className() const override { return "MultiLineButton"; }

    platform::Size intrinsicContentSize() const override;
    void layoutSubviews() override;
    bool intrinsicHeightDependsOnWidth() const override { return true; }

    void awakeFromNib() override { setUp(); }
    void didMoveToSuperview() override;

private:
    // Wraps the title label and pins it to the button's edges; once.
    void setUp();

    std::weak_ptr<platform::Label> label_;
    bool setUp_ = false;
};

}  // namespace zova
