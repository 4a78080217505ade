#pragma once
// The learner as initials on a grey gradient disc, or as the person symbol filled with the
// gradient when there are none. Its contents come from the layout file "UserInitialsView"
// (registered by registerKitLayouts). Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "Platform/ui/core/View.hpp"
#include "Platform/ui/resources/OutletHolder.hpp"
#include "Platform/ui/text/Font.hpp"

namespace platform {
class GradientLayer;
class Label;
}  // namespace platform

namespace zova {

class UserInitialsView : public platform::View, public platform::OutletHolder {
public:
    static constexpr const char* LayoutName = "UserInitialsView";
    // The initials' size against the disc's side when no font is given.
    static constexpr double FontScale = 0.4;

    // Made and built; one a layout file makes builds itself when it wakes.
    static std::shared_ptr<UserInitialsView> make(platform::Rect frame = {});
    UserInitialsView();
    explicit UserInitialsView(platform::Rect frame);
    std::string_view className() const override { return "UserInitialsView"; }

    static void registerLayout();

    const std::shared_ptr<platform::View>& contentView() const { return contentView_; }
    std::shared_ptr<platform::Label> initialsLabel() const { return initialsLabel_.lock(); }
    std::shared_ptr<platform::View> gradientView() const { return gradientView_.lock(); }
    const std::shared_ptr<platform::GradientLayer>& gradientLayer() const { return gradientLayer_; }

    const std::optional<platform::Font>& font() const { return font_; }
    void setFont(std::optional<platform::Font> font);
    const std::optional<std::string>& text() const { return text_; }
    // Shows the initials on the gradient, or the symbol-shaped gradient without them.
    void setText(std::optional<std::string> text);
    platform::Color textColor() const { return textColor_; }
    void setTextColor(platform::Color color);

    void setInitials();

    void awakeFromNib() override;
    void layoutSublayersOfLayer(platform::Layer& layer) override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    void build();

    std::shared_ptr<platform::View> contentView_;
    std::weak_ptr<platform::Label> initialsLabel_;
    std::weak_ptr<platform::View> gradientView_;
    std::shared_ptr<platform::GradientLayer> gradientLayer_;
    std::optional<platform::Font> font_;
    std::optional<std::string> text_;
    platform::Color textColor_;
    bool built_ = false;
};

}  // namespace zova
