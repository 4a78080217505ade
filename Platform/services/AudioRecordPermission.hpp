#pragma once
// The app's permission to record audio with the microphone. Linux shows no prompt: like the
// camera's, the decision is undetermined until a request asks for it; that request counts as a
// prompt shown and takes the prompt's answer (setPromptAnswer; else ZOVA_MICROPHONE_ACCESS=granted
// for the demo; else refused), kept as the decision. The answer comes on a global queue (callers
// must take it on any queue). Any thread.

#include <functional>

namespace platform {

class AudioRecordPermission {
public:
    enum class Status { Undetermined, Denied, Granted };
    static constexpr const char* DemoAnswerSetting = "ZOVA_MICROPHONE_ACCESS";

    static Status recordPermission();
    static void requestRecordPermission(std::function<void(bool granted)> completion);

    // The stand-in learner: the answer at the next prompt.
    static void setPromptAnswer(bool grant);
    // A decision made before.
    static void setRecordPermission(Status status);
    static int promptsShown();
    // Undetermined, no scripted answer, none shown.
    static void reset();
};

}  // namespace platform
