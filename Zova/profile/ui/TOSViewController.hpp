#pragma once
// The terms screen the root controller shows after sign-in, in a navigation stack of its own,
// until the learner answers. This is its least form: titled, with Disagree and Agree in the
// bottom toolbar and no page yet; the page, the privacy step and the opening from help come later
// in this class. Agree dismisses the stack and then asks the root controller to start its
// services and show the main screen with the version check; Disagree dismisses it and then logs
// out. Main thread only.

#include <memory>
#include <vector>

#include "Platform/ui/controllers/ViewController.hpp"

namespace platform {
class BarButtonItem;
}

namespace zova {

class TOSViewController : public platform::ViewController {
public:
    static constexpr const char* TitleKey = "VST.PROFILE.TOS.TITLE";
    static constexpr const char* AgreeTitleKey = "VST.TOS.AGREE.TITLE";
    static constexpr const char* DisagreeTitleKey = "VST.TOS.DISAGREE.TITLE";
    static constexpr const char* AgreeActionName = "agreeTOS";
    static constexpr const char* DisagreeActionName = "disagreeTOS";

    TOSViewController();
    std::string_view className() const override { return "TOSViewController"; }

    // Disagree, a flexible space, Agree: made on first use and kept.
    const std::vector<std::shared_ptr<platform::BarButtonItem>>& toolbarButtonItems();

    void agreeTOS();
    void disagreeTOS();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    std::vector<std::shared_ptr<platform::BarButtonItem>> toolbarButtonItems_;
};

}  // namespace zova
