#pragma once
// One button of an alert or action sheet: its title, style (default, cancel, destructive: drawn
// red), whether it is enabled, and the handler that runs once the alert is gone. Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "Platform/ui/core/Object.hpp"

namespace platform {

class AlertDialogAction : public Object {
public:
    enum class Style { Default, Cancel, Destructive };
    using Handler = std::function<void(const AlertDialogAction&)>;

    AlertDialogAction(std::string title, Style style, Handler handler = {})
        : title_(std::move(title)), style_(style), handler_(std::move(handler)) {}
    static std::shared_ptr<AlertDialogAction> make(std::string title, Style style, Handler handler = {}) {
        return std::make_shared<AlertDialogAction>(std::move(title), style, std::move(handler));
    }
    std::string_view className() const override { return "AlertDialogAction"; }

    const std::string& title() const { return title_; }
    Style style() const { return style_; }
    bool isEnabled() const { return enabled_; }
    // Takes effect on the shown button too.
    void setEnabled(bool enabled);
    const Handler& handler() const { return handler_; }
    // The alert's view follows enabled changes through this.
    void setChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

private:
    std::string title_;
    Style style_;
    Handler handler_;
    bool enabled_ = true;
    std::function<void()> changed_;
};

}  // namespace platform
