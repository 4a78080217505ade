/*
 * Builds the gallery screen that shows the bars together: a tab bar over three tabs, the first of
 * them a navigation controller with a large title and a toolbar. Each tab holds the same short
 * list of texts under its own title. Registration ties the name "gallery.bars" to a function that
 * fills the window it is given, so the controllers are made when that function runs. The bars
 * reach the lists only through the safe area, from which each list places its labels at every
 * layout.
 */
#include "Platform/ui/testing/gallery/BarsGallery.hpp"

#include <string>
#include <vector>

#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/TabBarController.hpp"
#include "Platform/ui/controllers/TabBarItem.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Platform/ui/text/FontMetrics.hpp"

namespace platform {

namespace {

// A few lines of text under the bars, one under the other in the safe area.
class CourseList : public ViewController {
public:
    explicit CourseList(std::string title) { setTitle(std::move(title)); }
    void viewDidLoad() override {
        view()->setBackgroundColor(SystemColor::systemBackground());
        for (auto text : {"Greeting customers", "Product basics", "Closing the sale", "After-sales care"}) {
            auto label = std::make_shared<Label>();
            label->setText(std::string(text));
            label->setFont(Font::preferredFont(TextStyle::Body));
            // The labels follow a change of text size while on screen; with no limit on lines,
            // larger text wraps instead of being cut off. Their heights therefore cannot be fixed
            // here and are measured at layout.
            label->setAdjustsFontForContentSizeCategory(true);
            label->setNumberOfLines(0);
            view()->addSubview(label);
            labels_.push_back(label);
        }
    }
    // Works out all frames afresh from the current bounds and safe area, so it can run any number
    // of times, as after a rotation or a change in the bars' height.
    void viewDidLayoutSubviews() override {
        Rect area = view()->bounds().insetBy(view()->safeAreaInsets());
        // The 40 is a margin of 20 on both sides: a safe area 390 wide gives labels of 350.
        double y = area.minY() + 12, width = area.width() - 40;
        for (auto& label : labels_) {
            double height = label->sizeThatFits({width, 0}).height;
            label->setFrame({area.minX() + 20, y, width, height});
            // Each label starts 12 points below the one before. With labels 20 high they sit at
            // 12, 44, 76 and 108 below the top of the safe area.
            y += height + 12;
        }
    }

private:
    std::vector<std::shared_ptr<Label>> labels_;
};

std::shared_ptr<Image> symbol(const char* name) { return systemImageNamed(name, SymbolConfiguration::withPointSize(22)); }

void barsScreen(Window& window) {
    auto courses = std::make_shared<CourseList>("Learning");
    // Toolbar items belong to the list, and the navigation controller shows those of its top
    // controller. The flexible space pushes the two buttons to opposite ends.
    courses->setToolbarItems({std::make_shared<BarButtonItem>("Download", BarButtonItem::Style::Plain, nullptr, Action("download")),
                              BarButtonItem::flexibleSpace(),
                              BarButtonItem::withImage(symbol("square.and.arrow.down"), BarButtonItem::Style::Plain, nullptr, Action("trash"))});
    auto navigation = NavigationController::withRoot(courses);
    navigation->navigationBar()->setPrefersLargeTitles(true);
    navigation->setToolbarHidden(false, false);
    // Set on the navigation controller, not on the list inside it, because the tab bar controller
    // takes the items of its direct children.
    navigation->setTabBarItem(std::make_shared<TabBarItem>("Learn", symbol("book")));
    auto events = std::make_shared<CourseList>("Events");
    auto eventsItem = std::make_shared<TabBarItem>("Events", symbol("compass"));
    // A single digit here and a word on the Profile tab, so the screen shows both a narrow and a
    // wide badge.
    eventsItem->setBadgeValue(std::string("3"));
    events->setTabBarItem(eventsItem);
    auto profile = std::make_shared<CourseList>("Profile");
    auto profileItem = std::make_shared<TabBarItem>("Profile", symbol("person.crop.circle"));
    profileItem->setBadgeValue(std::string("New"));
    profile->setTabBarItem(profileItem);
    auto tabs = std::make_shared<TabBarController>();
    tabs->setViewControllers({navigation, events, profile});
    // Done last, when the tabs, items and badges are in place, so the window gets a finished
    // hierarchy.
    window.setRootViewController(tabs);
}

}  // namespace

void registerBarsGallery(ScreenCatalogue& catalogue) { catalogue.registerScreen("gallery.bars", barsScreen); }

}  // namespace platform
