#pragma once
// An alert or an action sheet: a controller with a title (absent and empty both show no title
// line), a message, its actions in order and a preferred action (drawn bold). At most one action
// is a cancel action (a second is a programming error). Presented like any controller; our rules
// for how it looks (docs/toolkit/presentations.md):
//
// - an alert is a card of AlertWidth (scaled with the body text size) centred over the dimmed
//   presenter; two actions side by side with cancel leading, three or more (or an accessibility
//   text size, or titles too wide) stacked with cancel last;
// - an action sheet in a compact width is a card at the bottom with cancel in a card of its own
//   below; in a regular width it is a popover and needs an anchor (popoverPresentationController's
//   source view and rect, or a bar button item): none is a programming error in the dev build, and
//   a release build logs it and shows an alert. In the popover cancel is not shown, and a tap
//   outside it runs the cancel action.
//
// A tap on an enabled action dismisses the alert (animated) and runs its handler once the alert is
// gone (after did-disappear), so a handler may present at once. A tap outside an alert does
// nothing; on a phone action sheet's dimmed area it is the cancel action, when there is one. The
// dismissal through an action reaches actionCapture() first with its index and title. While it is
// up only its elements are reachable by accessibility. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/presentations/AlertDialogAction.hpp"

namespace platform {

class AlertDialog : public ViewController {
public:
    enum class Style { Alert, ActionSheet };
    static constexpr double AlertWidth = 270;
    static constexpr double DimmingAlpha = 0.4;

    AlertDialog(std::optional<std::string> title, std::optional<std::string> message, Style style);
    static std::shared_ptr<AlertDialog> make(std::optional<std::string> title, std::optional<std::string> message,
                                             Style style = Style::Alert);
    std::string_view className() const override { return "AlertDialog"; }

    const std::optional<std::string>& alertTitle() const { return title_; }
    void setAlertTitle(std::optional<std::string> title);
    const std::optional<std::string>& message() const { return message_; }
    void setMessage(std::optional<std::string> message);
    Style preferredStyle() const { return style_; }
    const std::vector<std::shared_ptr<AlertDialogAction>>& actions() const { return actions_; }
    void addAction(const std::shared_ptr<AlertDialogAction>& action);
    std::shared_ptr<AlertDialogAction> preferredAction() const { return preferred_.lock(); }
    // One of its actions (another is ignored, with a log line).
    void setPreferredAction(const std::shared_ptr<AlertDialogAction>& action);
    // The action titled so (the first), if any.
    std::shared_ptr<AlertDialogAction> action(std::string_view title) const;
    // Shows as a popover now (an action sheet in a regular width).
    bool showsAsPopover() const;

    // As a tap on the action's button does: false for a disabled action, one it does not have, or
    // while the alert is not up.
    bool chooseAction(const std::shared_ptr<AlertDialogAction>& action);

    static CapturePoint<std::size_t, const std::string&>& actionCapture();

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewWillLayoutSubviews() override;
    // AlertDialog "Title" message="..." actions=["Cancel","OK"*] (* the preferred one).
    std::string describeLine() const override;

protected:
    std::shared_ptr<PresentationController> makePresentationController(ModalPresentationStyle style) override;

private:
    friend class AlertDialogView;
    void refresh();
    // The cancel action, for an outside tap (a popover, the phone's dimmed area).
    void cancelFromOutside(bool dismissed);

    std::optional<std::string> title_, message_;
    Style style_;
    std::vector<std::shared_ptr<AlertDialogAction>> actions_;
    std::weak_ptr<AlertDialogAction> preferred_;
    bool choosing_ = false;
    // An unanchored action sheet in a regular width (a release build) shows as an alert.
    bool fallbackToAlert_ = false;
};

}  // namespace platform
