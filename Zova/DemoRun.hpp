#pragma once
// The app's main road as far as it is built, against the back end of the current environment:
// the launch's look at the last sign-in, the maintenance check, the sign-on through the sign-on
// login and the wrapper (the demo's learner picks the corporate sign-on in the chooser), the
// back-end sign-in with its token (which sets up the session, fetches the learner's profile and
// stores the learner record), the launch's metrics event and the watching that uploads new events,
// the server configuration and the audience's last refresh time, the learner's points, award
// history and leaderboards with what the launch upload's awards earned, the programs, then the
// logout: its metrics event and the upload of what is stored, then the server logout. Display
// texts are fetched and stored before the sign-on (the sign-in screen's) and after the sign-in
// (the learner's); the assets, one asset's package downloaded and unpacked, and then the
// communications are fetched and stored before the achievements. Each step waits for its answer
// on the main run loop and prints one summary.

#include <cstdint>
#include <iosfwd>

namespace zova {

class DemoRun {
public:
    // Real seconds one step may take before the run gives up on it.
    static constexpr double StepTimeoutSeconds = 30;
    // Information key of the app's registration at the sign-on service.
    static constexpr const char* SignOnAppIDSetting = "NUVSignOnAppID";
    // The chooser's action the demo's learner taps.
    static constexpr const char* ChosenSignOn = "TrelbyConnect";
    // The device locale whose texts the sign-in screen shows, and the display text the run prints.
    static constexpr const char* PreloginLocaleCode = "en_US";
    static constexpr const char* ShownTextKey = "NUV.HOME.TITLE";
    static constexpr std::int64_t CommunicationBatchSize = 20;
    // The learner's points after the awards of the demo tenant's metrics reply.
    static constexpr std::int64_t MetricsReplyPoints = 110;
    // The demo asset whose package the run downloads after the assets fetch.
    static constexpr std::int64_t DownloadedAssetID = 2007;

    // On the main thread only. Stops at the first step that fails, after printing its error;
    // true when every step succeeded.
    [[nodiscard]] static bool run(std::ostream& out, double stepTimeoutSeconds = StepTimeoutSeconds);
};

}  // namespace zova
