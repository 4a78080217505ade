#pragma once
// NUVCommon's alerts that need the display texts, the stored view-as selection and the root
// controller's logout, layers above NUVCommon: the content-unavailable alert and the sign-out its
// button (and the downloads' failure alert) offers. Alerts are presented on the main thread over
// the host the app's top-most view controller hook names, else over the key window's topmost
// controller; with neither nothing shows.

#include <functional>
#include <memory>

#include "Platform/runtime/Hook.hpp"

namespace platform {
class AlertDialog;
class ViewController;
}  // namespace platform

namespace zova {

struct NUVCommonAlerts {
    // The app's top-most visible view controller; without it the key window's topmost controller.
    static platform::Hook<std::shared_ptr<platform::ViewController>()>& topViewControllerHook();
    // The root controller's logout; installed by the app shell.
    static platform::Hook<void()>& logoutHook();

    // "VST.CONTENT.UNAVAILABLE.ALERT.TITLE" / ".MESSAGE"; with the sign-out option a destructive
    // "VST.ALERT.SIGNOUT.TITLE" first, then the cancel-style "VST.ALERT.OK.TITLE" that only closes.
    // Presented animated over the host when one is given.
    static std::shared_ptr<platform::AlertDialog> contentUnavailableAlert(bool signOut);
    static std::shared_ptr<platform::AlertDialog> showContentUnavailableAlertWithSignoutOption(
        const std::shared_ptr<platform::ViewController>& host, bool signOut);
    static std::shared_ptr<platform::AlertDialog> showContentUnavailableAlert(const std::shared_ptr<platform::ViewController>& host);

    // Switches view-as off in the stored selection (its learner cleared) when it is on, then, on
    // the main thread, logs the learner out through logoutHook.
    static void signOutFromAlert();

    // The hook's controller, else the key window's topmost; none without either.
    static std::shared_ptr<platform::ViewController> topHost();
    // Presents the alert on the main thread, over the top-most view controller.
    static void presentOverTop(const std::shared_ptr<platform::AlertDialog>& alert);
};

}  // namespace zova
