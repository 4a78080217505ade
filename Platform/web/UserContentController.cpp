/*
 * Keeps a list of user scripts and a list of message channels, and tells its observers after a
 * change to either. The changing methods check for the main thread, alter their list and then call
 * changed(), so an observer that reads the lists sees the new state. Channel names stay unique
 * because addMessageHandler() looks the name up first.
 */
#include "Platform/web/UserContentController.hpp"

#include <algorithm>

#include "Platform/runtime/Fatal.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/ui/internal/MainThread.hpp"

namespace platform {

std::shared_ptr<UserContentController> UserContentController::make() {
    return std::shared_ptr<UserContentController>(new UserContentController());
}

void UserContentController::addUserScript(UserScript script) {
    ui_detail::requireMainThread("UserContentController::addUserScript");
    scripts_.push_back(std::move(script));
    changed();
}

void UserContentController::removeAllUserScripts() {
    ui_detail::requireMainThread("UserContentController::removeAllUserScripts");
    scripts_.clear();
    changed();
}

// The pointer goes into channels_, so adding or removing a channel invalidates it. Copy what is
// needed before running code that may do either.
const UserContentController::Channel* UserContentController::channel(const std::string& name) const {
    for (auto& entry : channels_)
        if (entry.name == name) return &entry;
    return nullptr;
}

void UserContentController::addMessageHandler(std::string name, ScriptMessageHandler handler, MessageScope scope) {
    ui_detail::requireMainThread("UserContentController::addMessageHandler");
    if (channel(name)) {
#ifndef NDEBUG
        detail::fatal("UserContentController: message channel \"" + name + "\" added twice");
#else
        Log::error("web", "message channel \"" + name + "\" added twice; the second handler is ignored");
        return;
#endif
    }
    channels_.push_back(Channel{std::move(name), std::move(handler), scope});
    changed();
}

void UserContentController::removeMessageHandler(const std::string& name) {
    ui_detail::requireMainThread("UserContentController::removeMessageHandler");
    auto it = std::find_if(channels_.begin(), channels_.end(), [&](const Channel& c) { return c.name == name; });
    if (it == channels_.end()) return;
    // The handler may be what keeps its caller alive: let it go after the list no longer holds it.
    auto gone = std::move(*it);
    channels_.erase(it);
    changed();
}

ObservationToken UserContentController::observeChanges(std::function<void()> observer) {
    auto token = nextObserver_++;
    observers_.emplace_back(token, std::move(observer));
    // The token may outlive the controller, hence the weak pointer. Entries are found by number,
    // as positions shift when others leave.
    return ObservationToken([weak = weak_from_this(), token] {
        if (auto self = weak.lock())
            std::erase_if(self->observers_, [token](const auto& entry) { return entry.first == token; });
    });
}

void UserContentController::changed() {
    // Walks a copy, since an observer may add or drop observers; one dropped during the round is
    // still called in it.
    auto observers = observers_;
    for (auto& entry : observers) entry.second();
}

}  // namespace platform
