/*
 * Makes the profile and register screens available by storyboard name and identifier.
 * registerProfileScreens has to run before either is looked up, and it stores factories, so each
 * request builds a new controller.
 */
#include "Zova/profile/ui/ProfileScreensRegistration.hpp"

#include <memory>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Zova/kit/DismissingDoneItem.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/profile/ui/ProfileViewController.hpp"

namespace zova {

namespace {

constexpr const char* RegisterNavigationIdentifier = "SBIDRegisterNavVC";

}  // namespace

// The root is a plain controller with just a background and a Done item. The item goes on that
// root, not on the navigation controller, whose bar shows the items of its top screen.
std::shared_ptr<platform::NavigationController> makeRegisterNavigationController() {
    auto screen = std::make_shared<platform::ViewController>();
    screen->view()->setBackgroundColor(platform::SystemColor::systemBackground());
    DismissingDoneItem::install(*screen);
    return platform::NavigationController::withRoot(screen);
}

void registerProfileScreens() {
    NUVStoryboardAdditions::addScreen(NUVStoryboardAdditions::ProfileStoryboardName,
                                      ProfileViewController::StoryboardIdentifier,
                                      [] { return std::make_shared<ProfileViewController>(); });
    NUVStoryboardAdditions::addScreen(NUVStoryboardAdditions::MainStoryboardName, RegisterNavigationIdentifier,
                                      [] { return makeRegisterNavigationController(); });
}

}  // namespace zova
