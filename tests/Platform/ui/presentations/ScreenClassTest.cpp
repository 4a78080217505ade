#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/PageViewController.hpp"
#include "Platform/ui/controllers/SplitViewController.hpp"
#include "Platform/ui/controllers/TabBarController.hpp"
#include "Platform/ui/resources/ClassRegistry.hpp"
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
        EXPECT_FALSE(controller->isKindOf("View"));
        EXPECT_TRUE(ClassRegistry::shared().contains(controller->className()));
    }
}

}  // namespace ui_screenclasstest
