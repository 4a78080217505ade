#pragma once
// The screen a destination of ContentScreenHooks shows until its feature installs the real one:
// titled by the destination's class name, one label line per thing it was given ("collection:
// Sales basics (ID 42)"), so every route can be followed and checked now. Main thread only.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Platform/ui/controllers/ViewController.hpp"

namespace platform {
class Label;
class StackView;
}  // namespace platform

namespace zova {

class ContentStandInViewController : public platform::ViewController {
public:
    // One thing the screen was given: its name and what it reads as.
    using Fact = std::pair<std::string, std::string>;

    ContentStandInViewController(std::string destination, std::vector<Fact> facts);
    std::string_view className() const override { return "ContentStandInViewController"; }

    // The class name of the screen it stands in for.
    const std::string& destination() const { return destination_; }
    const std::vector<Fact>& facts() const { return facts_; }
    // The value of the named fact; none when it was not given.
    std::optional<std::string> fact(std::string_view name) const;
    // The labels, one per fact, in order (made with the view).
    std::vector<std::shared_ptr<platform::Label>> factLabels();

    void viewDidLoad() override;

private:
    std::string destination_;
    std::vector<Fact> facts_;
    std::shared_ptr<platform::StackView> stack_;
    std::vector<std::shared_ptr<platform::Label>> labels_;
};

}  // namespace zova
