#pragma once
// What every top-level screen of the app's tabs and menu starts from: its title from a
// localization key and a list filling its view on the system background. Main thread only.

#include <memory>
#include <string>

namespace platform {
class GridLayout;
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
};

}  // namespace zova
