#pragma once
// A row's swipe actions: for one edge, the actions in order from the edge inwards, each with a
// style, an optional title and image, a background colour and a handler. The handler gets the
// action, the button the user tapped and a completion the app calls when it is done: true when
// the action was performed, false when not; either closes the row. A full swipe performs the
// first action when the configuration allows it. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/core/Color.hpp"

namespace platform {

class Image;
class View;

enum class SwipeEdge { Leading, Trailing };

class SwipeAction {
public:
    enum class Style { Normal, Destructive };
    using Completion = std::function<void(bool performed)>;
    using Handler = std::function<void(SwipeAction& action, View& sourceView, Completion completion)>;

    SwipeAction(Style style, std::optional<std::string> title, Handler handler)
        : style_(style), title_(std::move(title)), handler_(std::move(handler)) {}

    Style style() const { return style_; }
    const std::optional<std::string>& title() const { return title_; }
    void setTitle(std::optional<std::string> title) { title_ = std::move(title); }
    std::shared_ptr<Image> image() const { return image_; }
    void setImage(std::shared_ptr<Image> image) { image_ = std::move(image); }
    // None: the style's (red for destructive, grey otherwise).
    std::optional<Color> backgroundColor() const { return background_; }
    void setBackgroundColor(std::optional<Color> color) { background_ = color; }
    const Handler& handler() const { return handler_; }

private:
    Style style_;
    std::optional<std::string> title_;
    std::shared_ptr<Image> image_;
    std::optional<Color> background_;
    Handler handler_;
};

struct SwipeActionsConfiguration {
    std::vector<std::shared_ptr<SwipeAction>> actions;
    bool performsFirstActionWithFullSwipe = true;

    static std::shared_ptr<SwipeActionsConfiguration> with(std::vector<std::shared_ptr<SwipeAction>> actions) {
        auto configuration = std::make_shared<SwipeActionsConfiguration>();
        configuration->actions = std::move(actions);
        return configuration;
    }
};

}  // namespace platform
