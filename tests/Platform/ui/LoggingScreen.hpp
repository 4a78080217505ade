#pragma once
// A controller that writes every call it hears into a log shared by a test's controllers, with
// whether it is moving to or from its parent, or being presented or dismissed, during the call;
// and the four appearance capture points writing "hook <call> <name>" into the same log.

#include <string>
#include <vector>

#include "Platform/ui/controllers/ViewController.hpp"

namespace ui_test {

class LoggingScreen : public platform::ViewController {
public:
    LoggingScreen(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
    std::string_view className() const override { return "LoggingScreen"; }
    void viewDidLoad() override { note("viewDidLoad"); }
    void viewWillAppear(bool) override { note("viewWillAppear"); }
    void viewDidAppear(bool) override { note("viewDidAppear"); }
    void viewWillDisappear(bool) override { note("viewWillDisappear"); }
    void viewDidDisappear(bool) override { note("viewDidDisappear"); }
    void willMoveToParent(ViewController* parent) override { note(parent ? "willMoveToParent" : "willMoveToParent(none)"); }
    void didMoveToParent(ViewController* parent) override { note(parent ? "didMoveToParent" : "didMoveToParent(none)"); }
    void viewWillLayoutSubviews() override { ++layouts; }
    void note(const std::string& call) {
        std::string state = isMovingToParent()     ? " moving-to"
                            : isMovingFromParent() ? " moving-from"
                            : isBeingPresented()   ? " presenting"
                            : isBeingDismissed()   ? " dismissing"
                                                   : "";
        log_.push_back(name_ + " " + call + state);
    }
    const std::string name_;
    int layouts = 0;

    // The capture points' observers, for the calls of LoggingScreens.
    static void observeHooks(std::vector<std::string>& log) {
        using platform::ViewController;
        for (auto* point : {&ViewController::viewWillAppearCapture(), &ViewController::viewDidAppearCapture(),
                            &ViewController::viewWillDisappearCapture(), &ViewController::viewDidDisappearCapture()})
            point->observe("", [&log, point](platform::Object& instance, bool) {
                if (auto* screen = dynamic_cast<LoggingScreen*>(&instance))
                    log.push_back("hook " + std::string(point->name()).substr(15) + " " + screen->name_);
            });
    }

private:
    std::vector<std::string>& log_;
};

}  // namespace ui_test
