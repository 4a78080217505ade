/*
 * Offers a file to the desktop applications that can open it. Presenting works out the content
 * type from the path, asks the hook or GIO for applications, and builds an action sheet with one
 * action per application plus Cancel. menu_ and keptAlive_ are set together and let go together,
 * so the controller outlives its callers while its menu is up. Choosing an application closes the
 * menu first and then starts it as a detached process.
 */
#include "Platform/documents/DocumentInteractionController.hpp"

#include <gio/gio.h>

#include "Platform/presentation/ViewControllerHandle.hpp"
#include "Platform/runtime/DetachedProcess.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/core/View.hpp"

namespace platform {

namespace {

std::string text(const char* characters) { return characters ? std::string(characters) : std::string(); }

std::vector<DesktopApplication> gioApplications(const std::string& contentType) {
    std::vector<DesktopApplication> found;
    GList* all = g_app_info_get_all_for_type(contentType.c_str());
    for (GList* entry = all; entry != nullptr; entry = entry->next) {
        auto* info = G_APP_INFO(entry->data);
        // The strings belong to the GAppInfo and may be null, so text() copies them before the
        // list is freed. An entry without an executable is skipped, since open() would have
        // nothing to start.
        DesktopApplication application{text(g_app_info_get_display_name(info)), text(g_app_info_get_executable(info)),
                                       text(g_app_info_get_id(info))};
        if (!application.executable.empty()) found.push_back(std::move(application));
    }
    g_list_free_full(all, g_object_unref);
    return found;
}

}  // namespace

std::shared_ptr<DocumentInteractionController> DocumentInteractionController::make(URL file) {
    // The constructor is private and so out of make_shared's reach; present() calls
    // shared_from_this, which needs a shared owner.
    return std::shared_ptr<DocumentInteractionController>(new DocumentInteractionController(std::move(file)));
}

Hook<std::vector<DesktopApplication>(const std::string&)>& DocumentInteractionController::applicationsHook() {
    // Never deleted, so the hook stays usable while other statics are destroyed at exit.
    static auto* hook = new Hook<std::vector<DesktopApplication>(const std::string&)>();
    return *hook;
}

std::string DocumentInteractionController::contentType() const {
    gboolean uncertain = FALSE;
    // Only the path is given, with no file contents, so the guess rests on the name. When GIO has
    // no MIME form for its type, the type itself is used.
    gchar* guessed = g_content_type_guess(url_.path().c_str(), nullptr, 0, &uncertain);
    gchar* mime = guessed ? g_content_type_get_mime_type(guessed) : nullptr;
    std::string type = text(mime ? mime : guessed);
    g_free(mime);
    g_free(guessed);
    return type.empty() ? std::string("application/octet-stream") : type;
}

std::vector<DesktopApplication> DocumentInteractionController::applications() const {
    const std::string type = contentType();
    // An installed empty list counts as an answer: GIO is not asked and no menu appears.
    if (auto installed = applicationsHook()(type)) return *installed;
    return gioApplications(type);
}

bool DocumentInteractionController::presentOpenInMenu(Rect rect, const std::shared_ptr<View>& view, bool animated) {
    if (menu_) return false;
    anchorRect_ = rect;
    std::string host = "view";
    if (view) {
        auto controller = view->owningController();
        host = std::string(controller ? controller->className() : view->className());
    }
    return present(host, animated);
}

bool DocumentInteractionController::presentOpenInMenu(const std::shared_ptr<BarButtonItem>& item, bool animated) {
    if (menu_) return false;
    anchorRect_.reset();
    return present(item ? "bar button " + item->title() : std::string("bar button"), animated);
}

bool DocumentInteractionController::present(const std::string& hostName, bool animated) {
    auto choices = applications();
    if (choices.empty()) return false;
    auto alert = std::make_shared<Alert>();
    alert->title = url_.lastPathComponent();
    alert->preferredStyle = Alert::Style::ActionSheet;
    // The actions hold the controller weakly because it owns the alert that owns them; a strong
    // pointer would form a cycle.
    std::weak_ptr<DocumentInteractionController> weakSelf = weak_from_this();
    for (const auto& application : choices) {
        alert->actions.push_back(AlertAction{application.name, AlertAction::Style::Default, [weakSelf, application] {
                                                 // The local pointer keeps the controller alive
                                                 // through open(), after dismissMenu has given up
                                                 // keptAlive_.
                                                 auto self = weakSelf.lock();
                                                 if (!self) return;
                                                 self->dismissMenu(true);
                                                 (void)self->open(application);
                                             }});
    }
    alert->actions.push_back(AlertAction{CancelTitle, AlertAction::Style::Cancel, [weakSelf] {
                                             if (auto self = weakSelf.lock()) self->dismissMenu(true);
                                         }});
    menu_ = alert;
    keptAlive_ = shared_from_this();
    AlertPresenter::shared().present(alert, std::make_shared<ViewControllerHandle>(hostName), animated);
    return true;
}

void DocumentInteractionController::dismissMenu(bool animated) {
    if (!menu_) return;
    AlertPresenter::shared().dismiss(menu_, animated);
    menuClosed();
}

void DocumentInteractionController::menuClosed() {
    menu_.reset();
    // Let go on the next turn: the call that closed the menu may be this controller's last owner's.
    if (keptAlive_) DispatchQueue::main()->async([kept = std::move(keptAlive_)] {});
}

bool DocumentInteractionController::open(const DesktopApplication& application) {
    // A path with spaces stays one argument. True means the process started, not that the
    // application could read the file.
    if (startDetachedProcess({application.executable, url_.path()})) return true;
    Log::error("documents", "could not start " + application.name + " for " + url_.lastPathComponent());
    return false;
}

}  // namespace platform
