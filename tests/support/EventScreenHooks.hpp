#pragma once
// Puts the event screens' hooks back to their stand-ins: for tests that read what a route or link
// gathered for those screens from the stand-ins, whatever the app wiring installed.

#include "Zova/discover/ui/ContentScreenHooks.hpp"

namespace zovatest {

inline void resetEventScreenHooks() {
    using zova::ContentScreenHooks;
    ContentScreenHooks::eventDetailHook().reset();
    ContentScreenHooks::eventScheduleHook().reset();
    ContentScreenHooks::trainingShellHook().reset();
    ContentScreenHooks::courseWorkHook().reset();
    ContentScreenHooks::quizHook().reset();
    ContentScreenHooks::sheetNavigationHook().reset();
}

}  // namespace zovatest
