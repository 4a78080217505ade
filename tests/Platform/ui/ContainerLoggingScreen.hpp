#pragma once
// A controller that writes the appearance and parent calls it hears into a log shared by a
// container test's controllers: "Name viewWillAppear", "Name didMoveToParent(none)". Plainer than
// LoggingScreen (no viewDidLoad, no moving or presenting state), so the containers' logs read as
// the calls alone; it takes its name as its title, which the tabs show.

#include <string>
#include <vector>

#include "Platform/ui/controllers/ViewController.hpp"

namespace zovatest {

class ContainerLoggingScreen : public platform::ViewController {
public:
    ContainerLoggingScreen(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) { setTitle(name_); }
    void viewWillAppear(bool) override { note("viewWillAppear"); }
    void viewDidAppear(bool) override { note("viewDidAppear"); }
    void viewWillDisappear(bool) override { note("viewWillDisappear"); }
    void viewDidDisappear(bool) override { note("viewDidDisappear"); }
    void willMoveToParent(platform::ViewController* parent) override {
        note(parent ? "willMoveToParent" : "willMoveToParent(none)");
    }
    void didMoveToParent(platform::ViewController* parent) override {
        note(parent ? "didMoveToParent" : "didMoveToParent(none)");
    }
    void note(const std::string& call) { log_.push_back(name_ + " " + call); }
    const std::string& name() const { return name_; }

private:
    std::string name_;
    std::vector<std::string>& log_;
};

}  // namespace zovatest
