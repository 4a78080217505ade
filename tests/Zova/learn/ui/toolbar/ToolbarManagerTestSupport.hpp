#pragma once
// The pager's bars and buttons without the pager: a controller pushed on a navigation stack in
// the key window, a bottom toolbar on its view holding the scene's four items, and a toolbar
// manager of either kind handed all of them in the pager's calling order.

#include <memory>
#include <string>
#include <vector>

#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controllers/Toolbar.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailToolbarManager.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailToolbarManagerTavix.hpp"
#include "tests/Zova/learn/ui/AssetPageTestSupport.hpp"

namespace toolbartest {

using Items = zova::NUVLearnAssetDetailToolbarManager::Items;

class ToolbarManagerTest : public learnpagetest::AssetPageTest {
protected:
    void TearDown() override {
        manager_.reset();
        stack_.reset();
        pager_.reset();
        toolbar_.reset();
        AssetPageTest::TearDown();
    }

    // The items as the scene has them: download, a flexible space, favourite, the fixed spacer.
    void makeItems() {
        download_ = std::make_shared<platform::BarButtonItem>("Download", platform::BarButtonItem::Style::Plain, nullptr,
                                                              platform::Action{});
        trash_ = platform::BarButtonItem::withImage(platform::Image::named("trash"), platform::BarButtonItem::Style::Plain,
                                                    nullptr, platform::Action{});
        trash_->setTitle("Trash");
        favorite_ = platform::BarButtonItem::withImage(zova::NUVLearnAssetDetailToolbarManager::favoriteEmptyImage(),
                                                       platform::BarButtonItem::Style::Plain, nullptr, platform::Action{});
        spacer_ = platform::BarButtonItem::fixedSpace(12);
        flexible_ = platform::BarButtonItem::flexibleSpace();
    }

    // A pager stand-in pushed above a root, so its navigation item has one to go back to.
    template <class Manager = zova::NUVLearnAssetDetailToolbarManager>
    std::shared_ptr<Manager> makeManager(bool pushed = true) {
        makeItems();
        auto root = std::make_shared<platform::ViewController>();
        pager_ = std::make_shared<platform::ViewController>();
        stack_ = platform::NavigationController::withRoot(pushed ? root : pager_);
        window_->setRootViewController(stack_);
        driver_->runUntilIdle();
        if (pushed) stack_->pushViewController(pager_, false);
        driver_->runUntilIdle();
        auto view = pager_->view();
        toolbar_ = std::make_shared<platform::Toolbar>();
        toolbar_->setFrame({0, view->bounds().height() - 44, view->bounds().width(), 44});
        view->addSubview(toolbar_);
        toolbar_->setItems({download_, flexible_, favorite_, spacer_});

        auto manager = std::make_shared<Manager>();
        manager->setViewController(pager_);
        manager->setTrashButton(trash_);
        manager->setFavoriteButton(favorite_);
        manager->setFixedSpacer(spacer_);
        manager->setToolBar(toolbar_);
        manager->setDownloadButton(download_);
        manager->setNavigationItem(pager_->navigationItem());
        manager->setNavigationBar(stack_->navigationBar());
        manager->initializeInterface();
        manager_ = manager;
        driver_->runUntilIdle();
        return manager;
    }

    // Each item by its part: the scene's items by name, spaces as "flexible" and "fixed".
    std::vector<std::string> names(const Items& items) const {
        std::vector<std::string> out;
        for (const auto& item : items) {
            if (item == download_) out.push_back("download");
            else if (item == trash_) out.push_back("trash");
            else if (item == favorite_) out.push_back("favorite");
            else if (item == spacer_) out.push_back("fixed");
            else if (item == flexible_) out.push_back("flexible");
            else out.push_back("?");
        }
        return out;
    }
    std::vector<std::string> toolbarNames() const { return names(toolbar_->items()); }
    std::vector<std::string> rightNames() const { return names(pager_->navigationItem()->rightBarButtonItems()); }
    std::vector<std::string> leftNames() const { return names(pager_->navigationItem()->leftBarButtonItems()); }

    std::shared_ptr<platform::BarButtonItem> download_, trash_, favorite_, spacer_, flexible_;
    std::shared_ptr<platform::ViewController> pager_;
    std::shared_ptr<platform::NavigationController> stack_;
    std::shared_ptr<platform::Toolbar> toolbar_;
    std::shared_ptr<zova::NUVLearnAssetDetailToolbarManager> manager_;
};

}  // namespace toolbartest
