#pragma once
// The address of every in-app browser presented while the recorder lives, heard at the present's
// capture point (the handlers make the browser themselves). Observers cannot be taken off a
// capture point, so one left behind by an ended recorder stays silent.

#include <memory>
#include <string>
#include <vector>

#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/web/browser/InAppBrowserController.hpp"

namespace zovatest {

class InAppBrowserTestRecorder {
public:
    explicit InAppBrowserTestRecorder(std::vector<std::string>& into) : into_(std::make_shared<std::vector<std::string>*>(&into)) {
        std::weak_ptr<std::vector<std::string>*> target = into_;
        platform::ViewController::presentCapture().observe(
            "", [target](platform::Object&, platform::ViewController& presented, bool) {
                auto live = target.lock();
                auto* browser = dynamic_cast<platform::InAppBrowserController*>(&presented);
                if (live && browser) (*live)->push_back(browser->initialURL().absoluteString());
            });
    }
    InAppBrowserTestRecorder(const InAppBrowserTestRecorder&) = delete;
    InAppBrowserTestRecorder& operator=(const InAppBrowserTestRecorder&) = delete;

private:
    std::shared_ptr<std::vector<std::string>*> into_;
};

}  // namespace zovatest
