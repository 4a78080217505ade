#pragma once
// The automatic capture of controls: every action the application dispatches is recorded with
// the sender's telemetry identifier, value and class (text fields aside), and a control without
// any target is given the do-nothing "tarvishReporter:" action for its value changes, so that its
// changes pass through the dispatch too. Installed once per process through the toolkit's capture
// hooks, unless the app information opts out ("Tarvish_Disable_Swizzle"); recording is switched by
// the reporter's enabled flag alone. Screens come with the toolkit's view controllers.

#include <memory>

namespace zova {

class TarvishReporter;

class TarvishReporterCapture {
public:
    static constexpr const char* InstallerName = "TarvishReporter";
    static constexpr const char* InjectedActionName = "tarvishReporter:";

    // `reporter` empty: the shared one. Main thread. Whether the capture was installed now.
    static bool install(std::shared_ptr<TarvishReporter> reporter = nullptr);
};

}  // namespace zova
