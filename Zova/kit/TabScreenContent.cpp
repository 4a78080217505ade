#include "Zova/kit/TabScreenContent.hpp"

#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace {

// Fills the screen's view and follows its size.
void fill(platform::ViewController& screen, const std::shared_ptr<platform::View>& content) {
    auto root = screen.view();
    root->setBackgroundColor(platform::SystemColor::systemBackground());
    content->setFrame(root->bounds());
    content->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth | platform::AutoresizingMask::FlexibleHeight);
    content->setBackgroundColor(platform::SystemColor::systemBackground());
    root->addSubview(content);
}

}  // namespace

void TabScreenContent::setTitle(platform::ViewController& screen, const std::string& key, bool largeTitle) {
    screen.setTitle(NUVLocalization::sharedLocalizer().localizedValueForKey(key));
    screen.navigationItem()->setLargeTitleDisplayMode(largeTitle ? platform::NavigationItem::LargeTitleDisplayMode::Always
                                                                 : platform::NavigationItem::LargeTitleDisplayMode::Never);
}

std::shared_ptr<platform::GridView> TabScreenContent::addGrid(platform::ViewController& screen,
                                                              std::shared_ptr<platform::GridLayout> layout) {
    auto grid = std::make_shared<platform::GridView>(platform::Rect{}, std::move(layout));
    fill(screen, grid);
    return grid;
}

std::shared_ptr<platform::ListView> TabScreenContent::addList(platform::ViewController& screen) {
    auto list = std::make_shared<platform::ListView>();
    fill(screen, list);
    return list;
}

}  // namespace zova
