#pragma once
// The open-in menu for one file: the desktop applications for the file's content type (GIO's
// list; tests install their own through applicationsHook), shown as an action sheet through the
// alert presenter with a Cancel action. The chosen application starts with the file's path as
// its one argument (an argument vector, no shell). With no application the menu shows nothing and
// the call returns false. The controller keeps itself alive while its menu shows. Main thread.
//
// Not here yet: the popover in regular width and the anchor's placement; the menu is the
// presenter's action sheet wherever it is asked from (the rectangle or bar button item is kept).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/URL.hpp"
#include "Platform/presentation/AlertPresenter.hpp"
#include "Platform/runtime/Hook.hpp"
#include "Platform/ui/geometry/Rect.hpp"

namespace platform {

class BarButtonItem;
class View;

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
    AlertPointer menu() const { return menu_; }
    // Where the last menu was asked from: the rectangle in its view's coordinates.
    std::optional<Rect> anchorRect() const { return anchorRect_; }

    // The list for a content type, when installed (tests), in place of GIO's.
    static Hook<std::vector<DesktopApplication>(const std::string& contentType)>& applicationsHook();
    // Starts the application with the file; whether it started.
    bool open(const DesktopApplication& application);

private:
    explicit DocumentInteractionController(URL file) : url_(std::move(file)) {}
    bool present(const std::string& hostName, bool animated);
    void menuClosed();

    URL url_;
    AlertPointer menu_;
    std::shared_ptr<DocumentInteractionController> keptAlive_;
    std::optional<Rect> anchorRect_;
};

}  // namespace platform
