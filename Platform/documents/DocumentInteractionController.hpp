#pragma once
// The open-in menu for one file: the desktop applications for the file's content type (GIO's
// list; tests install their own through applicationsHook), shown as an action sheet with a Cancel
// action, presented on the controller whose view holds the anchor (a bar button item's, or a view
// of no controller: the key window's topmost) and anchored at the rectangle or the item (a
// popover in a regular width). The chosen application starts with the file's path as its one
// argument (an argument vector, no shell) once the menu is gone. With no application, or no host
// in a window, the menu shows nothing and the call returns false. The controller keeps itself
// alive while its menu shows. Main thread.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/URL.hpp"
#include "Platform/runtime/Hook.hpp"
#include "Platform/ui/geometry/Rect.hpp"

namespace platform {

class AlertDialog;
class BarButtonItem;
class View;
class ViewController;

struct DesktopApplication {
    std::string name;
    // The program, with the file's path as its one argument.
    std::string executable;
    std::string identifier;
    bool operator==(const DesktopApplication&) const = default;
};

class DocumentInteractionController : public std::enable_shared_from_this<DocumentInteractionController> {
public:
    static constexpr const char* CancelTitle = "Cancel";

    // Only through make().
    static std::shared_ptr<DocumentInteractionController> make(URL file);

    const URL& url() const { return url_; }
    // The file's content type ("application/pdf"; GIO's guess from the name and the first bytes).
    std::string contentType() const;
    // The applications for it, in GIO's order (the default first).
    std::vector<DesktopApplication> applications() const;

    // Whether a menu is up. False, and nothing shown, without applications or while one is up.
    bool presentOpenInMenu(Rect rect, const std::shared_ptr<View>& view, bool animated);
    bool presentOpenInMenu(const std::shared_ptr<BarButtonItem>& item, bool animated);
    void dismissMenu(bool animated);
    bool isMenuVisible() const { return menu_ != nullptr; }
    // The alert of the menu that is up, or null.
    std::shared_ptr<AlertDialog> menu() const { return menu_; }
    // Where the last menu was asked from: the rectangle in its view's coordinates.
    std::optional<Rect> anchorRect() const { return anchorRect_; }

    // The list for a content type, when installed (tests), in place of GIO's.
    static Hook<std::vector<DesktopApplication>(const std::string& contentType)>& applicationsHook();
    // Starts the application with the file; whether it started.
    bool open(const DesktopApplication& application);

private:
    explicit DocumentInteractionController(URL file) : url_(std::move(file)) {}
    bool present(const std::shared_ptr<View>& view, const std::shared_ptr<BarButtonItem>& item, bool animated);
    void menuClosed();

    URL url_;
    std::shared_ptr<AlertDialog> menu_;
    std::shared_ptr<DocumentInteractionController> keptAlive_;
    std::optional<Rect> anchorRect_;
};

}  // namespace platform
