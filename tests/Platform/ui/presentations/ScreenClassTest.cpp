/*
 * Checks that the names views and controllers answer agree with the class registry. One test
 * builds the toolkit's controllers directly and compares their names and kinds. The other builds
 * every page of the gallery in a window of its own, walks its view tree and its controller tree,
 * and looks up each name it meets. The names are gathered across pages, so the last check can tell
 * that the walks met a real variety.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/PageViewController.hpp"
#include "Platform/ui/controllers/SplitViewController.hpp"
#include "Platform/ui/controllers/TabBarController.hpp"
#include "Platform/ui/controls/Control.hpp"
#include "Platform/ui/core/Accessibility.hpp"
#include "Platform/ui/layout/ScrollView.hpp"
#include "Platform/ui/resources/ClassRegistry.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "../UITestFixture.hpp"

namespace ui_screenclasstest {

using namespace platform;

using ScreenClassTest = UITest;

// The controllers answer the reserved names, so an app class registered under "Screen" and the
// toolkit's own controllers are kinds of one class.
TEST_F(ScreenClassTest, ControllersAnswerTheReservedScreenNames) {
    struct Case {
        std::function<std::shared_ptr<ViewController>()> make;
        const char* name;
    };
    // Factories rather than finished objects, so each controller is created inside the loop, when
    // the test's set-up has already run.
    const Case cases[] = {
        {[] { return std::make_shared<ViewController>(); }, "Screen"},
        {[] { return std::make_shared<NavigationController>(); }, "NavigationScreen"},
        {[] { return std::make_shared<TabBarController>(); }, "TabScreen"},
        {[] { return std::make_shared<SplitViewController>(); }, "SplitScreen"},
        {[] { return std::make_shared<PageViewController>(); }, "PageScreen"},
    };
    for (auto& c : cases) {
        auto controller = c.make();
        SCOPED_TRACE(c.name);
        EXPECT_EQ(controller->className(), c.name);
        EXPECT_TRUE(controller->isKindOf("Screen"));
        EXPECT_TRUE(controller->isKindOf("Responder"));
        // Screens and views are separate branches under the registry, so a controller must not
        // pass for a view.
        EXPECT_FALSE(controller->isKindOf("View"));
        EXPECT_TRUE(ClassRegistry::shared().contains(controller->className()));
    }
}

// Every view and controller of every gallery page answers a registered name whose registered
// ancestry is the one it has, so a class the app compares by name is never unknown.
TEST_F(ScreenClassTest, EveryClassOnTheGalleryPagesIsRegisteredUnderItsKind) {
    auto& catalogue = ScreenCatalogue::shared();
    // The gallery has to be registered before the names are read, or its pages would be missing
    // from the loop.
    registerToolkitGallery(catalogue);
    auto& registry = ClassRegistry::shared();
    std::set<std::string> seen;
    for (const auto& name : catalogue.names()) {
        SCOPED_TRACE(name);
        auto page = std::make_shared<Window>();
        page->makeKeyAndVisible();
        ASSERT_TRUE(catalogue.build(name, *page));
        driver->runUntilIdle();
        page->layoutIfNeeded();
        // Held in a std::function captured by reference so that the lambda can call itself for the
        // subviews. The casts compare the real C++ type with the registered ancestry: a view that
        // is a ScrollView in C++ but registered under View alone would fail here.
        std::function<void(const View&)> walk = [&](const View& view) {
            std::string kind(view.className());
            seen.insert(kind);
            EXPECT_TRUE(registry.contains(kind)) << kind;
            EXPECT_TRUE(registry.isKindOf(kind, "View")) << kind;
            if (dynamic_cast<const ScrollView*>(&view)) {
                EXPECT_TRUE(registry.isKindOf(kind, "ScrollView")) << kind;
            }
            if (dynamic_cast<const Control*>(&view)) {
                EXPECT_TRUE(registry.isKindOf(kind, "Control")) << kind;
            }
            for (auto& subview : view.subviews()) walk(*subview);
        };
        walk(*page);
        // Follows presented controllers as well as children, so a page that opens with something
        // presented has that checked too.
        std::function<void(const ViewController&)> walkScreens = [&](const ViewController& controller) {
            std::string kind(controller.className());
            seen.insert(kind);
            EXPECT_TRUE(registry.isKindOf(kind, "Screen")) << kind;
            for (auto& child : controller.children()) walkScreens(*child);
            if (auto presented = controller.presentedViewController()) walkScreens(*presented);
        };
        // A page may consist of views alone, and then there is no controller tree to walk.
        if (auto root = page->rootViewController()) walkScreens(*root);
        // Each page is hidden and the shared accessibility state reset before the next one is
        // built, so nothing of it carries over.
        page->setHidden(true);
        Accessibility::shared().reset();
    }
    // Guards against an empty pass: with no pages in the catalogue the loop would run no check at
    // all and the test would still succeed.
    EXPECT_GT(seen.size(), 30u) << "the pages hold many kinds";
}

}  // namespace ui_screenclasstest
