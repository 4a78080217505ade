/*
 * Finds an alert's actions by title or preference and passes presenting and dismissing on to the
 * two installed hooks; a null alert is dropped before it reaches them.
 */
#include "Platform/presentation/AlertPresenter.hpp"

namespace platform {

const AlertAction* Alert::action(std::string_view title) const {
    // Titles must match exactly, and the first of two equal ones wins. The pointer leads into
    // actions, so it lasts only while that vector is unchanged.
    for (const AlertAction& candidate : actions)
        if (candidate.title == title) return &candidate;
    return nullptr;
}

const AlertAction* Alert::preferredAction() const {
    if (!preferredActionIndex || *preferredActionIndex >= actions.size()) return nullptr;
    return &actions[*preferredActionIndex];
}

AlertPresenter& AlertPresenter::shared() {
    static AlertPresenter* presenter = new AlertPresenter();  // lives for the process
    return *presenter;
}

void AlertPresenter::install(Present present, Dismiss dismiss) {
    present_.install(std::move(present));
    dismiss_.install(std::move(dismiss));
}

void AlertPresenter::present(const AlertPointer& alert, const ViewControllerPointer& host, bool animated) const {
    if (alert) present_(alert, host, animated);
}

void AlertPresenter::dismiss(const AlertPointer& alert, bool animated) const {
    if (alert) dismiss_(alert, animated);
}

bool AlertPresenter::tap(const Alert& alert, std::string_view title) {
    const AlertAction* action = alert.action(title);
    if (!action) return false;
    // A copy: the handler may dismiss, and so release, the alert it belongs to.
    auto handler = action->handler;
    if (handler) handler();
    // True means that the action exists, even if it has no handler to run.
    return true;
}

}  // namespace platform
