#pragma once
// The help pages, reachable before anyone has signed in: the sign-in screen presents this screen
// in a navigation stack of its own. This is its least form: titled from the strings shipped with
// the app (there are no downloaded ones before sign-in), with a Done item that dismisses it; the
// help page itself comes later in this class. Main thread only.

#include "Platform/ui/controllers/ViewController.hpp"

namespace zova {

class SupportViewController : public platform::ViewController {
public:
    static constexpr const char* TitleKey = "VST.SUPPORT.TITLE";

    std::string_view className() const override { return "SupportViewController"; }

    void viewDidLoad() override;
};

}  // namespace zova
