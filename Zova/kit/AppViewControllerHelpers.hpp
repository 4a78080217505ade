#pragma once
// What the app asks of any view controller: the controller the learner sees, whether one is shown
// modally or still part of what is on screen, the navigation bar's height, the answer to a web
// page's script alert, and the report of every screen that appears to the marketing-analytics SDK.
// The kit's part of the view-controller helpers; the foundation's ViewControllerHelpers answers
// what kind of screen is on top for the libraries below the kit (install answers it from here).
// Main thread only.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "Platform/foundation/Value.hpp"

namespace platform {
class ViewController;
}

namespace zova {

struct AppViewControllerHelpers {
    static constexpr const char* PageTitleKey = "page_title";
    static constexpr const char* OKTitleKey = "NUV.ALERT.OK.TITLE";
    static constexpr const char* ShippedOKTitleKey = "NUV.SIGNIN.ERROR.ALERT.OK.BUTTON.TITLE";
    static constexpr const char* CaptureInstallerName = "zova.kit.screenViewReport";

    // Screens never reported: the toolkit's own controllers (plain, containers, system and picker
    // screens) and the app's containers and players. A module-qualified name ("Zova.X") and its
    // bare form ("X") name the same class.
    static const std::array<std::string_view, 31>& excludedScreenNames();
    static bool isExcludedScreen(std::string_view className);

    // The visible controller from the root controller the shell installed (AppRootActions), else
    // from the key window's root; none without either.
    static std::shared_ptr<platform::ViewController> visibleViewController();
    // Into a navigation controller's visible controller, a tab-bar controller's selected one, a
    // split view's last one, else what the controller presents, to the end. A container without
    // that child answers itself.
    static std::shared_ptr<platform::ViewController> visibleViewController(std::shared_ptr<platform::ViewController> controller);

    // Presented itself, the first screen of a presented navigation controller, or inside a tab-bar
    // controller that a tab-bar controller presented.
    static bool isPresentedModally(const platform::ViewController& controller);
    // Whether the controller's view is in a window (a view not loaded is not).
    static bool isInSubviewStack(const platform::ViewController& controller);
    // The visible controller, or reached from it through children and presented controllers,
    // breadth first.
    static bool isPresentInTheViewControllerHirearchy(const platform::ViewController& controller);
    // The navigation controller's bar (0 without one), plus the status bar's frame height while
    // the scene reports the status bar hidden.
    static double navigationBarHeight(const platform::ViewController& controller);

    // A page's script alert: shown from the controller (no title, the message, one OK button) only
    // while the controller is on screen and in the visible hierarchy; the completion runs at once
    // either way.
    static void showScriptAlert(platform::ViewController& controller, const std::string& message,
                                const std::function<void()>& completion);

    // What a screen reports: its ProductAnalyticsScreen answers, else the defaults.
    static std::string productAnalyticsStateName(const platform::ViewController& controller);
    static platform::Dictionary productAnalyticsMetaData(const platform::ViewController& controller);
    // The report of a controller that appeared: nothing unless the signed-in learner allows
    // product analytics or when the screen is excluded; else its state (its class name when it
    // names none) with its data, its navigation title under PageTitleKey.
    static void reportScreenView(platform::ViewController& controller);

    // Once per process: the report after every controller's own did-appear call, and the
    // foundation's visible-screen answer (the player screen, an alert, another screen or none).
    static void install();
};

}  // namespace zova
