#pragma once
// The app's main road as far as it is built, against the back end of the current environment:
// the launch's look at the last sign-in, the maintenance check, the sign-on through the sign-on
// login and the wrapper in the realm of the build's environment (the demo's learner picks the
// corporate sign-on in the chooser), then the app's sign-in sequence: the login handler's
// back-end step (it records "LoggedInEvent"), the critical group (configuration and display
// texts), the store's sweep, the required group, the main screen's services (the launch's metrics
// event and the watching that uploads new events), the inactive-learner clean-up and the
// non-critical group. It prints what each group stored and its errors; a critical error ends the
// road, as a failed sign-in. Then the audience's last refresh time, one asset's package downloaded
// and unpacked, the communications, the award history with what the launch upload's awards
// earned, the recently viewed content, and the logout: its metrics event and the upload of what is
// stored, then the server logout. The sign-in screen's display texts are stored before the
// sign-on. Each step waits for its answer on the main run loop and prints one summary.

#include <cstdint>
#include <iosfwd>

#include "Zova/demo/DemoSteps.hpp"

namespace zova {

class NUVPersistentStore;

class DemoRun {
public:
    // Real seconds one step may take before the run gives up on it; the sign-in sequence is given
    // as many steps as it has parts (the back-end step and three groups).
    static constexpr double StepTimeoutSeconds = 30;
    static constexpr int SignInSequenceSteps = 4;
    // Information key of the app's registration at the sign-on service.
    static constexpr const char* SignOnAppIDSetting = "NUVSignOnAppID";
    // The chooser's action the demo's learner taps.
    static constexpr const char* ChosenSignOn = "TrelbyConnect";

    // On the main thread only, with the store every feature's services use (the sweep runs on
    // it). Stops at the first step that fails, after printing its error; either way returns only
    // once the requests and saves the road started have ended (false when they outlast the step
    // time). True when every step succeeded.
    [[nodiscard]] static bool run(std::ostream& out, NUVPersistentStore& store,
                                  double stepTimeoutSeconds = StepTimeoutSeconds);
};

}  // namespace zova
