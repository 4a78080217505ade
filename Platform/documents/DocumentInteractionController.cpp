#include "Platform/documents/DocumentInteractionController.hpp"

#include <gio/gio.h>

#include "Platform/runtime/DetachedProcess.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Platform/ui/presentations/PopoverPresentationController.hpp"

namespace platform {

namespace {

std::string text(const char* characters) { return characters ? std::string(characters) : std::string(); }

std::vector<DesktopApplication> gioApplications(const std::string& contentType) {
    std::vector<DesktopApplication> found;
    GList* all = g_app_info_get_all_for_type(contentType.c_str());
    for (GList* entry = all; entry != nullptr; entry = entry->next) {
        auto* info = G_APP_INFO(entry->data);
        DesktopApplication application{text(g_app_info_get_display_name(info)), text(g_app_info_get_executable(info)),
                                       text(g_app_info_get_id(info))};
        if (!application.executable.empty()) found.push_back(std::move(application));
    }
    g_list_free_full(all, g_object_unref);
    return found;
}

// The controller whose view holds `view`; else (a bar button item, a view of no controller) the
// key window's root, or the last of what it presents in turn.
std::shared_ptr<ViewController> hostFor(const std::shared_ptr<View>& view) {
    for (auto v = view; v; v = v->superview())
        if (auto controller = std::dynamic_pointer_cast<ViewController>(v->owningController())) return controller;
    auto key = Window::keyWindow();
    auto top = key ? key->rootViewController() : nullptr;
    while (top && top->presentedViewController()) top = top->presentedViewController();
    return top;
}

}  // namespace

std::shared_ptr<DocumentInteractionController> DocumentInteractionController::make(URL file) {
    return std::shared_ptr<DocumentInteractionController>(new DocumentInteractionController(std::move(file)));
}

Hook<std::vector<DesktopApplication>(const std::string&)>& DocumentInteractionController::applicationsHook() {
    static auto* hook = new Hook<std::vector<DesktopApplication>(const std::string&)>();
    return *hook;
}

std::string DocumentInteractionController::contentType() const {
    gboolean uncertain = FALSE;
    gchar* guessed = g_content_type_guess(url_.path().c_str(), nullptr, 0, &uncertain);
    gchar* mime = guessed ? g_content_type_get_mime_type(guessed) : nullptr;
    std::string type = text(mime ? mime : guessed);
    g_free(mime);
    g_free(guessed);
    return type.empty() ? std::string("application/octet-stream") : type;
}

std::vector<DesktopApplication> DocumentInteractionController::applications() const {
    const std::string type = contentType();
    if (auto installed = applicationsHook()(type)) return *installed;
    return gioApplications(type);
}

bool DocumentInteractionController::presentOpenInMenu(Rect rect, const std::shared_ptr<View>& view, bool animated) {
    if (menu_) return false;
    anchorRect_ = rect;
    return present(view, nullptr, animated);
}

bool DocumentInteractionController::presentOpenInMenu(const std::shared_ptr<BarButtonItem>& item, bool animated) {
    if (menu_) return false;
    anchorRect_.reset();
    return present(nullptr, item, animated);
}

bool DocumentInteractionController::present(const std::shared_ptr<View>& view, const std::shared_ptr<BarButtonItem>& item,
                                            bool animated) {
    auto choices = applications();
    if (choices.empty()) return false;
    auto alert = AlertDialog::make(url_.lastPathComponent(), std::nullopt, AlertDialog::Style::ActionSheet);
    std::weak_ptr<DocumentInteractionController> weakSelf = weak_from_this();
    // A chosen action has taken the menu down already.
    for (const auto& application : choices)
        alert->addAction(AlertDialogAction::make(application.name, AlertDialogAction::Style::Default,
                                                 [weakSelf, application](const AlertDialogAction&) {
                                                     auto self = weakSelf.lock();
                                                     if (!self) return;
                                                     self->menuClosed();
                                                     (void)self->open(application);
                                                 }));
    alert->addAction(AlertDialogAction::make(CancelTitle, AlertDialogAction::Style::Cancel, [weakSelf](const AlertDialogAction&) {
        if (auto self = weakSelf.lock()) self->menuClosed();
    }));
    if (auto popover = alert->popoverPresentationController()) {
        if (item) {
            popover->setBarButtonItem(item);
        } else {
            popover->setSourceView(view);
            if (anchorRect_) popover->setSourceRect(*anchorRect_);
        }
    }
    auto host = hostFor(view);
    if (!host) return false;
    host->present(alert, animated);
    if (!alert->presentingViewController()) return false;
    menu_ = alert;
    keptAlive_ = shared_from_this();
    return true;
}

void DocumentInteractionController::dismissMenu(bool animated) {
    if (!menu_) return;
    auto menu = menu_;
    menuClosed();
    // Already going with what presents it (the preview leaving, say).
    if (!menu->isBeingDismissed()) menu->dismiss(animated);
}

void DocumentInteractionController::menuClosed() {
    menu_.reset();
    // Let go on the next turn: the call that closed the menu may be this controller's last owner's.
    if (keptAlive_) DispatchQueue::main()->async([kept = std::move(keptAlive_)] {});
}

bool DocumentInteractionController::open(const DesktopApplication& application) {
    if (startDetachedProcess({application.executable, url_.path()})) return true;
    Log::error("documents", "could not start " + application.name + " for " + url_.lastPathComponent());
    return false;
}

}  // namespace platform
