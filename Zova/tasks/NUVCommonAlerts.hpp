#pragma once
// NUVCommon's alerts that need the display texts, the stored view-as selection and the root
// controller's logout, layers above NUVCommon: the content-unavailable alert and the sign-out its
// button (and the downloads' failure alert) offers. Alerts are values handed to the one alert
// presenter on the main thread, over the host the app's top-most view controller hook names.

#include <functional>

#include "Platform/presentation/AlertPresenter.hpp"
#include "Platform/runtime/Hook.hpp"

namespace zova {

struct NUVCommonAlerts {
    // The app's top-most visible view controller; none hosts nothing (the presenter decides).
    static platform::Hook<platform::ViewControllerPointer()>& topViewControllerHook();
    // The root controller's logout; installed by the app shell.
    static platform::Hook<void()>& logoutHook();

    // "VST.CONTENT.UNAVAILABLE.ALERT.TITLE" / ".MESSAGE"; with the sign-out option a destructive
    // "VST.ALERT.SIGNOUT.TITLE" first, then the cancel-style "VST.ALERT.OK.TITLE" that only closes.
    // Presented animated over the host when one is given.
    static platform::AlertPointer contentUnavailableAlert(bool signOut);
    static platform::AlertPointer showContentUnavailableAlertWithSignoutOption(const platform::ViewControllerPointer& host,
                                                                              bool signOut);
    static platform::AlertPointer showContentUnavailableAlert(const platform::ViewControllerPointer& host);

    // Switches view-as off in the stored selection (its learner cleared) when it is on, then, on
    // the main thread, logs the learner out through logoutHook.
    static void signOutFromAlert();

    // Hands the alert to the presenter on the main thread, over the top-most view controller.
    static void presentOverTop(const platform::AlertPointer& alert);
};

}  // namespace zova
