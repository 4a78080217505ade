#pragma once
// The help and about pages the sign-in screens open, each as the root of a new navigation
// controller. Main thread only.

#include <memory>

namespace platform {
class ViewController;
}

namespace zova {

struct SignInHelpPages {
    static std::shared_ptr<platform::ViewController> makeSupportPage();
    static std::shared_ptr<platform::ViewController> makeAboutPage();
};

}  // namespace zova
