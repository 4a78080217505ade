/*
 * Runs an alert or action sheet from its list of actions to the handler of the chosen one.
 * AlertDialog owns the actions and the texts, while its AlertDialogView draws them and sends taps
 * back to chooseAction. Changes to texts, preference or enabled state only mark a loaded view for
 * layout; a new action makes the view rebuild its buttons. A choice notifies the capture point,
 * dismisses the dialog, then runs the handler in the dismissal's completion. An outside tap
 * reaches the cancel action through cancelFromOutside, whose flag says whether the dialog has
 * already gone.
 */
#include "Platform/ui/presentations/AlertDialog.hpp"

#include "Platform/runtime/Fatal.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/internal/MainThread.hpp"
#include "Platform/ui/presentations/AlertDialogView.hpp"
#include "Platform/ui/presentations/AnchoredPopover.hpp"
#include "Platform/ui/presentations/PopoverPresentationController.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"

namespace platform {

// An unchanged value returns early, so no layout is requested for it. There is one change handler
// slot, filled by AlertDialog::addAction: an action added to two dialogs tells only the later one.
void AlertDialogAction::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (changed_) changed_();
}

AlertDialog::AlertDialog(std::optional<std::string> title, std::optional<std::string> message, Style style)
    : title_(std::move(title)), message_(std::move(message)), style_(style) {
    ui_detail::requireMainThread("AlertDialog::AlertDialog");
    setModalTransitionStyle(ModalTransitionStyle::CrossDissolve);
}

std::shared_ptr<AlertDialog> AlertDialog::make(std::optional<std::string> title, std::optional<std::string> message,
                                               Style style) {
    // The presentation style is set here and not in the constructor, so a dialog built with
    // make_shared directly lacks it.
    auto dialog = std::make_shared<AlertDialog>(std::move(title), std::move(message), style);
    // An action sheet is a popover where the width allows it; an alert covers the window.
    dialog->setModalPresentationStyle(style == Style::ActionSheet ? ModalPresentationStyle::Popover
                                                                  : ModalPresentationStyle::OverFullScreen);
    return dialog;
}

CapturePoint<std::size_t, const std::string&>& AlertDialog::actionCapture() {
    // Allocated once and never deleted, so the reference stays valid even while other statics are
    // being destroyed at exit.
    static auto* point = new CapturePoint<std::size_t, const std::string&>("AlertDialog.dismissWithAction");
    return *point;
}

// Only the popover style gets the anchored controller; any other goes to the base class. The first
// callback records the fallback that AlertDialogView::mode() reads to lay the sheet out as an
// alert. Both callbacks hold the dialog weakly, so they do not keep it alive.
std::shared_ptr<PresentationController> AlertDialog::makePresentationController(ModalPresentationStyle style) {
    if (style != ModalPresentationStyle::Popover) return ViewController::makePresentationController(style);
    std::weak_ptr<AlertDialog> weak = std::static_pointer_cast<AlertDialog>(shared_from_this());
    auto popover = std::make_shared<AnchoredPopover>(std::static_pointer_cast<ViewController>(shared_from_this()), "AlertDialog: an action sheet", [weak] {
        if (auto dialog = weak.lock()) dialog->fallbackToAlert_ = true;
    });
    popover->setOutsideDismissal([weak] {
        if (auto dialog = weak.lock()) dialog->cancelFromOutside(true);
    });
    return popover;
}

void AlertDialog::setAlertTitle(std::optional<std::string> title) {
    title_ = std::move(title);
    refresh();
}

void AlertDialog::setMessage(std::optional<std::string> message) {
    message_ = std::move(message);
    refresh();
}

// Null is ignored, and a second cancel action is fatal, which lets the view's layout use the first
// cancel it finds. Before the view is loaded no rebuild is needed, because its constructor builds
// buttons for the actions present by then.
void AlertDialog::addAction(const std::shared_ptr<AlertDialogAction>& action) {
    ui_detail::requireMainThread("AlertDialog::addAction");
    if (!action) return;
    if (action->style() == AlertDialogAction::Style::Cancel)
        for (auto& existing : actions_)
            if (existing->style() == AlertDialogAction::Style::Cancel)
                detail::fatal("AlertDialog: a second cancel action \"" + action->title() + "\" (already \"" +
                              existing->title() + "\")");
    actions_.push_back(action);
    // The dialog owns the action, so a strong capture here would form a cycle and neither would be
    // freed.
    std::weak_ptr<AlertDialog> weak = std::static_pointer_cast<AlertDialog>(shared_from_this());
    action->setChangeHandler([weak] {
        if (auto dialog = weak.lock())
            if (auto view = dialog->viewIfLoaded()) view->setNeedsLayout();
    });
    if (auto view = std::dynamic_pointer_cast<AlertDialogView>(viewIfLoaded())) view->rebuild();
}

// Null clears the preference. The member is weak because actions_ already keeps the action alive.
void AlertDialog::setPreferredAction(const std::shared_ptr<AlertDialogAction>& action) {
    if (action && std::find(actions_.begin(), actions_.end(), action) == actions_.end()) {
        Log::error("ui", "AlertDialog: the preferred action \"" + action->title() + "\" is not one of its actions");
        return;
    }
    preferred_ = action;
    refresh();
}

std::shared_ptr<AlertDialogAction> AlertDialog::action(std::string_view title) const {
    for (auto& a : actions_)
        if (a->title() == title) return a;
    return nullptr;
}

bool AlertDialog::showsAsPopover() const { return isPresentedAsPopover(); }

// Layout applies texts and fonts again before measuring, so marking the view is enough. It does
// not force an unloaded view to load.
void AlertDialog::refresh() {
    if (auto view = viewIfLoaded()) view->setNeedsLayout();
}

void AlertDialog::loadView() {
    setView(std::make_shared<AlertDialogView>(std::static_pointer_cast<AlertDialog>(shared_from_this())));
}

void AlertDialog::viewWillAppear(bool) {
    // The popover's size: the card's at the window's text size.
    if (style_ != Style::ActionSheet) return;
    // view() loads the view if needed, as the size has to be known before the first layout.
    auto view = std::static_pointer_cast<AlertDialogView>(this->view());
    setPreferredContentSize(view->popoverSize(TraitCollection::current()));
}

void AlertDialog::viewWillLayoutSubviews() {
    // Only its own elements while it is up.
    if (auto presentation = presentationController())
        if (auto container = presentation->containerView()) container->setAccessibilityViewIsModal(true);
}

// Refuses while an earlier choice is pending or the dialog is still moving in or out, so a double
// tap cannot run a handler twice. The index sent to the capture point is the position in actions_,
// not on screen: with Cancel and OK added in that order, OK sends 1.
bool AlertDialog::chooseAction(const std::shared_ptr<AlertDialogAction>& action) {
    ui_detail::requireMainThread("AlertDialog::chooseAction");
    auto at = std::find(actions_.begin(), actions_.end(), action);
    if (!action || at == actions_.end() || !action->isEnabled() || choosing_) return false;
    if (!presentingViewController() || isBeingPresented() || isBeingDismissed()) return false;
    choosing_ = true;
    actionCapture().notify(*this, std::size_t(at - actions_.begin()), action->title());
    // The completion holds the dialog and the action strongly, so both outlive the dismissal until
    // the handler has run.
    auto self = std::static_pointer_cast<AlertDialog>(shared_from_this());
    dismiss(true, [self, action] {
        self->choosing_ = false;
        if (action->handler()) action->handler()(*action);
    });
    // Still presented and not being dismissed means that no dismissal started. The flag is cleared
    // then, or every later tap would be refused.
    if (!isBeingDismissed() && presentingViewController()) choosing_ = false;
    return true;
}

// Does nothing without a cancel action. While the dialog is up the choice goes through
// chooseAction, which dismisses it first; once a popover has gone there is nothing to dismiss, so
// the handler is called directly.
void AlertDialog::cancelFromOutside(bool dismissed) {
    std::shared_ptr<AlertDialogAction> cancel;
    for (auto& a : actions_)
        if (a->style() == AlertDialogAction::Style::Cancel) cancel = a;
    if (!cancel) return;
    if (!dismissed) {
        (void)chooseAction(cancel);
        return;
    }
    // The popover went already.
    if (cancel->handler()) cancel->handler()(*cancel);
}

std::string AlertDialog::describeLine() const {
    std::string line(className());
    if (title_ && !title_->empty()) line += " " + DescribeNode::quoted(*title_);
    if (message_ && !message_->empty()) line += " message=" + DescribeNode::quoted(*message_);
    line += " actions=[";
    auto preferred = preferred_.lock();
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (i) line += ",";
        line += DescribeNode::quoted(actions_[i]->title());
        if (actions_[i] == preferred) line += "*";
    }
    std::string base = ViewController::describeLine();
    // The base line has to begin with className(): that prefix is cut off, and the rest follows
    // the action list.
    return line + "]" + base.substr(className().size());
}

}  // namespace platform
