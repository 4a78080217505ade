/*
 * Makes both help pages through one helper: a plain view controller with a title and a done item,
 * and no content of its own. The caller must put the page in a navigation controller, whose bar
 * shows the two.
 */
#include "Zova/signin/ui/SignInHelpPages.hpp"

#include <string>

#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Zova/signin/ui/SignInTexts.hpp"

namespace zova {

namespace {

// A titled page whose done item closes it.
std::shared_ptr<platform::ViewController> titledPage(const std::string& titleKey) {
    auto page = std::make_shared<platform::ViewController>();
    page->setTitle(SignInTexts::shipped(titleKey));
    // A strong capture would close a loop, from page to navigation item to done item to action and
    // back, and the page would never be freed.
    std::weak_ptr<platform::ViewController> weak = page;
    auto done = std::make_shared<platform::BarButtonItem>(
        SignInTexts::shipped("VST.DONE.TITLE"), platform::BarButtonItem::Style::Done,
        nullptr, platform::Action("done", [weak](platform::Object*, const platform::Event*) {
            if (auto shown = weak.lock()) shown->dismiss(true);
        }));
    page->navigationItem()->setRightBarButtonItem(done);
    return page;
}

}  // namespace

std::shared_ptr<platform::ViewController> SignInHelpPages::makeSupportPage() { return titledPage("VST.SUPPORT.TITLE"); }

std::shared_ptr<platform::ViewController> SignInHelpPages::makeAboutPage() { return titledPage("VST.ABOUT.TITLE"); }

}  // namespace zova
