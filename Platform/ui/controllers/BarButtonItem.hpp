#pragma once
// A bar's button: a title or an image (a symbol), plain or done, with a target (held weakly) and a
// named action sent through Application::sendAction when it is tapped; or a custom view; or a
// fixed or flexible space, whose system item is a fact the item keeps (systemItemName). The bar
// that shows it hears each change. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/ui/core/Action.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/core/Object.hpp"
#include "Platform/ui/geometry/EdgeInsets.hpp"

namespace platform {

class Image;
class View;
class Event;
class Menu;

class BarButtonItem : public Object {
public:
    enum class Style { Plain, Done };
    enum class SystemItem { None, FixedSpace, FlexibleSpace };

    BarButtonItem() = default;
    BarButtonItem(std::string title, Style style, const std::shared_ptr<Object>& target, Action action);
    static std::shared_ptr<BarButtonItem> withImage(std::shared_ptr<Image> image, Style style,
                                                    const std::shared_ptr<Object>& target, Action action);
    static std::shared_ptr<BarButtonItem> withCustomView(std::shared_ptr<View> view);
    static std::shared_ptr<BarButtonItem> fixedSpace(double width);
    static std::shared_ptr<BarButtonItem> flexibleSpace();
    std::string_view className() const override { return "BarButtonItem"; }

    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    std::shared_ptr<Image> image() const { return image_; }
    void setImage(std::shared_ptr<Image> image);
    Style style() const { return style_; }
    void setStyle(Style style);
    std::shared_ptr<Object> target() const { return target_.lock(); }
    void setTarget(const std::shared_ptr<Object>& target) { target_ = target; }
    const Action& action() const { return action_; }
    void setAction(Action action) { action_ = std::move(action); }
    std::shared_ptr<View> customView() const { return customView_; }
    SystemItem systemItem() const { return systemItem_; }
    // "fixedSpace", "flexibleSpace", or empty for every other item.
    std::string_view systemItemName() const;
    // A fixed space's width; for a custom view, its own.
    double width() const { return width_; }
    void setWidth(double width);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    std::optional<Color> tintColor() const { return tint_; }
    void setTintColor(std::optional<Color> color);
    // The title's (and a glyph's) colour when enabled and when disabled; none: the tint, grey.
    std::optional<Color> titleColor(bool disabled) const { return disabled ? disabledTitle_ : enabledTitle_; }
    void setTitleColor(std::optional<Color> color, bool disabled);
    // Moves the image inside the item's slot (and widens the slot).
    EdgeInsets imageInsets() const { return imageInsets_; }
    void setImageInsets(EdgeInsets insets);

    // Opened at the item on a tap when it has no action (MenuView); a new menu replaces the old.
    std::shared_ptr<Menu> menu() const { return menu_; }
    void setMenu(std::shared_ptr<Menu> menu) { menu_ = std::move(menu); }

    // As a tap on it: false (and nothing sent) when it is disabled, a space or has no action (and
    // no menu to open).
    bool send(const Event* event = nullptr);
    // The bar showing the item redraws through this.
    void setChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

private:
    void changed() const {
        if (changed_) changed_();
    }

    std::string title_;
    std::shared_ptr<Image> image_;
    Style style_ = Style::Plain;
    std::weak_ptr<Object> target_;
    Action action_;
    std::shared_ptr<View> customView_;
    SystemItem systemItem_ = SystemItem::None;
    double width_ = 0;
    bool enabled_ = true;
    std::optional<Color> tint_;
    std::optional<Color> enabledTitle_, disabledTitle_;
    EdgeInsets imageInsets_;
    std::function<void()> changed_;
    std::shared_ptr<Menu> menu_;
};

}  // namespace platform
