/*
 * Shows the training shell panel as the header of an otherwise empty list. Registration installs
 * the panel's layout and a hook that creates the screen with its attended flag. When the view
 * loads, the panel is loaded and takes over the flag; layout passes then fit its height.
 */
#include "Zova/events/ui/schedule/TEShellResourceViewController.hpp"

#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/discover/ui/ContentScreenHooks.hpp"
#include "Zova/events/ui/schedule/ShellResourceView.hpp"
#include "Zova/events/ui/session/TableHeaderFitting.hpp"

namespace zova {

TEShellResourceViewController::TEShellResourceViewController() : ListViewController(platform::ListView::Style::Plain) {}

void TEShellResourceViewController::registerScreen() {
    ShellResourceView::registerLayout();
    ContentScreenHooks::trainingShellHook().install([](bool completed) -> ContentScreenHooks::Screen {
        auto screen = std::make_shared<TEShellResourceViewController>();
        screen->completed = completed;
        return screen;
    });
}

void TEShellResourceViewController::viewDidLoad() {
    ListViewController::viewDidLoad();
    auto list = listView();
    auto objects = platform::LayoutResource::load(ShellResourceView::LayoutName, shared_from_this());
    // An empty load or an object of another type leaves no header, and the list is simply empty.
    shellResourceHeaderView = objects.empty() ? nullptr : std::dynamic_pointer_cast<ShellResourceView>(objects.front());
    // Copied once: changing the screen's flag after loading does not reach the header.
    if (shellResourceHeaderView) shellResourceHeaderView->completed = completed;
    list->setBackgroundColor(platform::SystemColor::systemBackground());
    list->setTableHeaderView(shellResourceHeaderView);
    // No separator lines below the header.
    list->setTableFooterView(std::make_shared<platform::View>());
    list->setIsAccessibilityElement(false);
}

void TEShellResourceViewController::viewWillLayoutSubviews() {
    ListViewController::viewWillLayoutSubviews();
    // The check keeps listView() from being used before the view exists.
    if (isViewLoaded()) (void)sizeTableHeaderToFit(*listView());
}

}  // namespace zova
