#pragma once
// The report-an-issue screens' common start: the system background and the title from the
// learner's strings. Main thread only.

namespace platform {
class ViewController;
}

namespace zova {

void titleFeedbackScreen(platform::ViewController& screen, const char* titleKey);

}  // namespace zova
