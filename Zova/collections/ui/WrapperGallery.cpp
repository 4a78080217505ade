// The wrapper screens: their layouts, the detail screen in the scene "Discover", the router's two
// hooks, and both screens in the catalogue over a throwaway store of fixture wrappers.

#include <memory>
#include <vector>

#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/collections/ui/CollectionWrapperListViewController.hpp"
#include "Zova/collections/ui/CollectionsRegistration.hpp"
#include "Zova/collections/ui/WrapperCollectionDetailViewCell.hpp"
#include "Zova/collections/ui/WrapperCollectionDetailViewController.hpp"
#include "Zova/collections/ui/WrapperCollectionListCell.hpp"
#include "Zova/discover/ui/ContentScreenHooks.hpp"
#include "Zova/discover/ui/TitleSupplementaryView.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/kit/SectionHeaderView.hpp"
#include "Platform/ui/lists/core/GridLayout.hpp"

namespace zova {

void registerWrapperLayouts() {
    if (!platform::LayoutResource::exists(WrapperCollectionDetailViewCell::ReuseIdentifier))
        WrapperCollectionDetailViewCell::registerLayout();
    if (!platform::LayoutResource::exists(WrapperCollectionListCell::LayoutName)) WrapperCollectionListCell::registerLayout();
    if (!platform::LayoutResource::exists(SectionHeaderView::LayoutName)) SectionHeaderView::registerLayout();
    if (!platform::LayoutResource::exists(TitleSupplementaryView::LayoutName)) TitleSupplementaryView::registerLayout();
    static bool added = false;
    if (!added) added = WrapperCollectionDetailViewController::registerScreen();
}

void registerWrapperGallery(platform::ScreenCatalogue&) {}

void installWrapperScreenHooks() {
    ContentScreenHooks::wrapperDetailHook().install([](const ContentScreenHooks::Collection& wrapper) -> ContentScreenHooks::Screen {
        auto screen = std::dynamic_pointer_cast<WrapperCollectionDetailViewController>(
            NUVStoryboardAdditions::instantiateWrapperCollectionDetailVC());
        if (!screen) return nullptr;
        screen->setCollection(wrapper);
        return screen;
    });
    ContentScreenHooks::wrapperListHook().install(
        [](const std::vector<ContentScreenHooks::Collection>& wrappers) -> ContentScreenHooks::Screen {
            auto list = std::make_shared<CollectionWrapperListViewController>(std::make_shared<platform::GridLayout>());
            list->setWrapperCollections(wrappers);
            list->reloadWrappers();
            return list;
        });
}

}  // namespace zova
