#pragma once
// The process's application state, one value for everyone who asks. The application object
// (Platform/ui) writes it on each lifecycle change while it is the installed one, and posts the
// lifecycle broadcasts; a process that has no application object (a headless run, a tool) counts as
// active. Any thread may read it.

namespace platform {

class ApplicationState {
public:
    enum class State { Active, Inactive, Background };

    // Posted by the application object on the default notification centre once it is active.
    static constexpr const char* DidBecomeActiveNotification = "platform.ui.application.didBecomeActive";
    // Posted by the application object as it goes to the background and as it comes back.
    static constexpr const char* DidEnterBackgroundNotification = "platform.ui.application.didEnterBackground";
    static constexpr const char* WillEnterForegroundNotification = "platform.ui.application.willEnterForeground";

    static State current();
    static bool isActive() { return current() == State::Active; }
    // The application object's write; tests and headless drivers set it the same way.
    static void set(State state);

    // The number on the app's icon. It is the home screen's, not the application object's, so it
    // outlives that object; a delivered push sets it without reaching the toolkit. Never negative.
    static int iconBadgeNumber();
    static void setIconBadgeNumber(int number);
};

}  // namespace platform
