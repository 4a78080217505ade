#pragma once
// Alerts are values (a title, a message, actions with a style and a handler, and which of them is
// preferred) handed to the one alert presenter, which shows them over a host view controller. The
// UI toolkit installs the presenter that draws them; tests install one that records them and tap
// actions by title. Without an installed presenter an alert goes nowhere and none of its handlers
// runs.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/presentation/ViewControllerHandle.hpp"
#include "Platform/runtime/Hook.hpp"

namespace platform {

struct AlertAction {
    enum class Style { Default, Cancel, Destructive };

    std::string title;
    Style style = Style::Default;
    // Runs when the action is tapped; the alert stays up until someone dismisses it.
    std::function<void()> handler;
};

struct Alert {
    enum class Style { Alert, ActionSheet };

    std::string title;
    std::string message;
    Style preferredStyle = Style::Alert;
    std::vector<AlertAction> actions;
    // The index in actions of the one the presenter emphasises and the return key takes; none:
    // no action is preferred.
    std::optional<std::size_t> preferredActionIndex;

    // The action titled title, or null.
    [[nodiscard]] const AlertAction* action(std::string_view title) const;
    // The preferred action, or null when none is set or the index is past the actions.
    [[nodiscard]] const AlertAction* preferredAction() const;
};

using AlertPointer = std::shared_ptr<const Alert>;

class AlertPresenter {
public:
    using Present = std::function<void(const AlertPointer& alert, const ViewControllerPointer& host, bool animated)>;
    using Dismiss = std::function<void(const AlertPointer& alert, bool animated)>;

    static AlertPresenter& shared();

    // Replaces the installed presenter; empty functions uninstall.
    void install(Present present, Dismiss dismiss);
    void reset() { install(nullptr, nullptr); }

    // On the main thread.
    void present(const AlertPointer& alert, const ViewControllerPointer& host, bool animated) const;
    void dismiss(const AlertPointer& alert, bool animated) const;

    // Runs the handler of the action titled title, as a tap on it does; false when the alert has
    // no such action.
    [[nodiscard]] static bool tap(const Alert& alert, std::string_view title);

private:
    AlertPresenter() = default;

    Hook<void(const AlertPointer&, const ViewControllerPointer&, bool)> present_;
    Hook<void(const AlertPointer&, bool)> dismiss_;
};

}  // namespace platform
