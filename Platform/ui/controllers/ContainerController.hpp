#pragma once
// The base of the containers that choose which children are on screen (tabs, split, pages): their
// appearance goes to those children only, in their order.

#include <memory>
#include <string>
#include <vector>

#include "Platform/ui/controllers/ViewController.hpp"

namespace platform {

class ContainerController : public ViewController {
public:
    bool shouldAutomaticallyForwardAppearanceMethods() const override { return false; }
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    // The container's state (its root view's role and the words its handler gives), then the
    // presentation as any controller's line says it.
    std::string describeLine() const override;

protected:
    virtual std::vector<std::shared_ptr<ViewController>> childrenOnScreen() const = 0;
    bool isOnScreen() const { return appearance() == Appearance::Appeared || appearance() == Appearance::Appearing; }
};

}  // namespace platform
