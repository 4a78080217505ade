#pragma once
// Content that arrives after a turn (a web page's picture from its engine): views count it here
// while they wait, so that a screen written to a picture waits for it. Main thread only.

namespace platform {

class PendingContent {
public:
    static void begin();
    static void end();
    static int count();
    // Runs the main loop until nothing is pending or `seconds` of real time have passed; whether
    // nothing is pending.
    static bool waitUntilDrawn(double seconds);
    // How long a screen written to a picture waits.
    static constexpr double WriteWait = 5;
};

}  // namespace platform
