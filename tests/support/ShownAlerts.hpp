#pragma once
// For the tests of code that presents alerts: while it lives, an application on the phone profile
// with a key window whose root is one plain controller, animations that end at once, and a record
// of every alert presented (with the controller asked to present it) and of every dismissal of
// one. tap() touches the topmost alert's action by its title through the test driver, as a user
// does, and returns once the alert is gone and the action's handler ran. Main thread only.
//
//     zovatest::ShownAlerts alerts;
//     ... code that presents over alerts.root() ...
//     ASSERT_TRUE(alerts.last());
//     EXPECT_TRUE(alerts.tap("OK")) << alerts.lastFailure();

#include <memory>
#include <string>
#include <vector>

#include "Platform/ui/animation/Animation.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/CaptureHooks.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Platform/ui/testing/TestDriver.hpp"

namespace zovatest {

class ShownAlerts {
public:
    struct Presentation {
        std::shared_ptr<platform::AlertDialog> alert;
        std::shared_ptr<platform::ViewController> host;
        bool animated = false;
    };
    struct Dismissal {
        std::shared_ptr<platform::AlertDialog> alert;
        bool animated = false;
    };

    ShownAlerts() {
        application_ = std::make_shared<platform::Application>();
        platform::Application::setShared(application_);
        application_->applyProfile(platform::DeviceProfile::phone());
        application_->setInterfaceOrientation(platform::InterfaceOrientation::Portrait);
        window_ = std::make_shared<platform::Window>();
        window_->makeKeyAndVisible();
        window_->setRootViewController(root_);
        driver_ = std::make_unique<platform::TestDriver>(application_);
        platform::Animation::setEndsImmediately(true);
        // Observers stay for the process (a capture-hook reset drops them, and the next one here
        // installs them again); they report to the one living recorder.
        platform::CaptureHooks::shared().install("zovatest.ShownAlerts", {}, [] {
            platform::ViewController::presentCapture().observe(
                "", [](platform::Object& asker, platform::ViewController& presented, bool animated) {
                    auto alert = std::dynamic_pointer_cast<platform::AlertDialog>(presented.shared_from_this());
                    if (current() && alert)
                        current()->presented_.push_back(
                            {alert, std::static_pointer_cast<platform::ViewController>(asker.shared_from_this()), animated});
                });
            platform::ViewController::dismissCapture().observe("", [](platform::Object& asker, bool animated) {
                auto controller = std::dynamic_pointer_cast<platform::ViewController>(asker.shared_from_this());
                auto alert = std::dynamic_pointer_cast<platform::AlertDialog>(controller);
                if (!alert && controller) alert = std::dynamic_pointer_cast<platform::AlertDialog>(controller->presentedViewController());
                if (current() && alert) current()->dismissed_.push_back({alert, animated});
            });
        });
        current() = this;
    }
    ~ShownAlerts() {
        current() = nullptr;
        // What is still up goes at once, unless it is on its way.
        if (auto top = root_->presentedViewController(); top && !top->isBeingPresented() && !top->isBeingDismissed())
            root_->dismiss(false);
        platform::Animation::setEndsImmediately(false);
        driver_.reset();
        window_->setHidden(true);
        window_.reset();
        platform::Application::setShared(nullptr);
    }
    ShownAlerts(const ShownAlerts&) = delete;
    ShownAlerts& operator=(const ShownAlerts&) = delete;

    // The key window's root controller.
    const std::shared_ptr<platform::ViewController>& root() const { return root_; }
    const std::vector<Presentation>& presented() const { return presented_; }
    const std::vector<Dismissal>& dismissed() const { return dismissed_; }
    // The last alert presented, or none.
    std::shared_ptr<platform::AlertDialog> last() const { return presented_.empty() ? nullptr : presented_.back().alert; }

    // A tap on the topmost alert's action titled so; false (with lastFailure) when there is no
    // alert, no such action or its button is not on screen.
    bool tap(const std::string& title) {
        driver_->runUntilIdle();
        if (!driver_->tapAlertAction(title)) return false;
        driver_->runUntilIdle();
        return true;
    }
    const std::string& lastFailure() const { return driver_->lastFailure(); }

    // Takes down whatever the root presents at once; no action's handler runs.
    void dismissAll() {
        driver_->runUntilIdle();
        if (root_->presentedViewController()) root_->dismiss(false);
    }

private:
    static ShownAlerts*& current() {
        static ShownAlerts* living = nullptr;
        return living;
    }

    std::shared_ptr<platform::Application> application_;
    std::shared_ptr<platform::Window> window_;
    std::shared_ptr<platform::ViewController> root_ = std::make_shared<platform::ViewController>();
    std::unique_ptr<platform::TestDriver> driver_;
    std::vector<Presentation> presented_;
    std::vector<Dismissal> dismissed_;
};

}  // namespace zovatest
