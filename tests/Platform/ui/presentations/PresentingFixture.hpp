#pragma once
// A key window whose root is one logging screen, with the phone or the tablet profile, for the
// suites that present over it.

#include <memory>
#include <string>
#include <vector>

#include "Platform/ui/core/View.hpp"
#include "../LoggingScreen.hpp"
#include "../UITestFixture.hpp"

namespace ui_test {

class PresentingTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        window->setRootViewController(root);
        driver->runUntilIdle();
    }
    void useTablet() {
        driver->applyProfile(platform::DeviceProfile::tablet());
        window->setFrame(app->screenBounds());
        window->refreshTraits();
        driver->runUntilIdle();
    }
    static platform::Rect windowFrame(const std::shared_ptr<platform::View>& view) {
        return view->convertRect(view->bounds(), nullptr);
    }

    std::vector<std::string> log;
    std::shared_ptr<LoggingScreen> root = std::make_shared<LoggingScreen>("Root", log);
};

}  // namespace ui_test
