#pragma once
// A bar of button items across a screen, usually at its bottom: items in order, fixed spaces
// keeping their width and flexible ones sharing what is left; a bar style (default or black),
// translucency, a tint, and background and shadow images (an empty image draws nothing, so the
// bar is transparent or has no line). It draws its items itself and sends an item's action on
// a tap. The navigation controller's bottom toolbar is one of these; a subclass may give another
// height through sizeThatFits. Main thread only.

#include <memory>
#include <optional>
#include <vector>

#include "Platform/ui/core/View.hpp"

namespace platform {

class BarButtonItem;
class Image;

class Toolbar : public View {
public:
    enum class BarStyle { Default, Black };
    static constexpr double DefaultHeight = 44;
    static constexpr double EdgeMargin = 8;
    // How long animated item changes cross-fade.
    static constexpr double ItemsFadeDuration = 0.25;

    Toolbar();
    ~Toolbar() override;
    std::string_view className() const override { return "Toolbar"; }

    const std::vector<std::shared_ptr<BarButtonItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated = false);

    BarStyle barStyle() const { return style_; }
    void setBarStyle(BarStyle style);
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool translucent);
    std::optional<Color> barTintColor() const { return barTint_; }
    void setBarTintColor(std::optional<Color> color);
    std::shared_ptr<Image> backgroundImage() const { return background_; }
    void setBackgroundImage(std::shared_ptr<Image> image);
    std::shared_ptr<Image> shadowImage() const { return shadow_; }
    void setShadowImage(std::shared_ptr<Image> image);

    // Where each item sits in the bar's bounds (spaces too), in order.
    struct Slot {
        std::shared_ptr<BarButtonItem> item;
        Rect frame;
    };
    std::vector<Slot> slots() const;

    // The bar's height: DefaultHeight (the bottom safe area comes below it).
    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;
    void draw(GraphicsContext& context, const Rect& rect) override;
    void describeInto(DescribeNode& node) const override;
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;

private:
    void itemsChanged();
    // The height the items stand in: the bar's height less the safe area below it.
    double itemRowHeight() const;

    std::vector<std::shared_ptr<BarButtonItem>> items_;
    std::vector<std::shared_ptr<View>> shownViews_;
    BarStyle style_ = BarStyle::Default;
    bool translucent_ = true;
    std::optional<Color> barTint_;
    std::shared_ptr<Image> background_, shadow_;
};

}  // namespace platform
