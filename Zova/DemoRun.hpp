#pragma once
// The app's main road as far as it is built, against the back end of the current environment:
// the launch's look at the last sign-in, the maintenance check, the directory sign-in with the
// sign-on provider's token (which sets up the session, fetches the learner's profile and stores
// the learner record), the server configuration and the audience's last refresh time, then the
// server logout. Each step waits for its answer on the main run loop and prints one summary.

#include <iosfwd>

namespace zova {

class DemoRun {
public:
    // Real seconds one step may take before the run gives up on it.
    static constexpr double StepTimeoutSeconds = 30;

    // On the main thread only. Stops at the first step that fails, after printing its error;
    // true when every step succeeded.
    [[nodiscard]] static bool run(std::ostream& out, double stepTimeoutSeconds = StepTimeoutSeconds);
};

}  // namespace zova
