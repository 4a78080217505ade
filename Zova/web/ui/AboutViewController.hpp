#pragma once
// The app's about page, reachable before anyone has signed in: the sign-in screen presents this
// screen in a navigation stack of its own. This is its least form: titled from the strings
// shipped with the app, with a Done item that dismisses it; the welcome page itself comes later in
// this class. Main thread only.

#include "Platform/ui/controllers/ViewController.hpp"

namespace zova {

class AboutViewController : public platform::ViewController {
public:
    static constexpr const char* TitleKey = "VST.ABOUT.TITLE";

    std::string_view className() const override { return "AboutViewController"; }

    void viewDidLoad() override;
};

}  // namespace zova
