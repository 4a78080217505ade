#pragma once
// What every top-level screen of the app's tabs and menu starts from: its title from a
// localization key and a list filling its view on the system background, and the bar controls
// of the tabs (the sidebar toggle, the profile button and the profile it opens). Main thread only.

#include <memory>
#include <string>

namespace platform {
class GridLayout;
class TransitionCoordinator;
struct TraitCollection;
class GridView;
class ListView;
class ViewController;
}  // namespace platform

namespace zova {

struct TabScreenContent {
    // The localized title, also the navigation bar's; `largeTitle` always shows it large there,
    // otherwise never.
    static void setTitle(platform::ViewController& screen, const std::string& key, bool largeTitle);
    // A grid of that layout filling the screen's view, which gets the system background.
    static std::shared_ptr<platform::GridView> addGrid(platform::ViewController& screen,
                                                       std::shared_ptr<platform::GridLayout> layout);
    // The same with a plain table.
    static std::shared_ptr<platform::ListView> addList(platform::ViewController& screen);

    // The action the profile button sends to its tab screen.
    static constexpr const char* ShowProfileAction = "showProfile";
    // Sets the sidebar toggle and, with `profileButton`, the profile button sending
    // ShowProfileAction; the screens call it again whenever their width may have changed.
    static void configureBarItems(platform::ViewController& screen, bool profileButton);
    // configureBarItems when the horizontal size class is not the previous one.
    static void configureBarItemsIfWidthChanged(platform::ViewController& screen, const platform::TraitCollection& previous,
                                                bool profileButton);
    // configureBarItems once the size transition is over (while the screen is still there).
    static void configureBarItemsAfterTransition(platform::ViewController& screen,
                                                 const std::shared_ptr<platform::TransitionCoordinator>& coordinator,
                                                 bool profileButton);
    // restoreNavBarTintColor sent to the screen's navigation controller, whose bar a tab's home
    // appearance tinted.
    static void restoreNavigationBarTint(platform::ViewController& screen);
    // The profile screen as the root of a new navigation controller, presented by the screen,
    // animated; nothing when no profile screen was contributed.
    static void presentProfile(platform::ViewController& screen);
};

}  // namespace zova
