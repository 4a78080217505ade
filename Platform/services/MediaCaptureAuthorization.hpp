#pragma once
// The device's permission to capture video with the camera. Linux shows no prompt: the learner's
// decision is the stand-in's, undetermined until a request asks for it. A request while
// undetermined counts as a prompt shown and takes the prompt's answer (setPromptAnswer, refused
// unless set), which is kept as the decision; later requests answer with the decision at once. The
// answer comes on a global queue, as the platform's does. Any thread.

#include <functional>

namespace platform {

class MediaCaptureAuthorization {
public:
    enum class Status { NotDetermined, Restricted, Denied, Authorized };

    static Status authorizationStatusForVideo();
    static void requestAccessForVideo(std::function<void(bool granted)> completion);

    // The stand-in learner: the answer at the next prompt.
    static void setPromptAnswer(bool grant);
    // A decision made before (Restricted: not the learner's to make).
    static void setAuthorizationStatus(Status status);
    static int promptsShown();
    // Undetermined, prompts refused, none shown.
    static void reset();
};

}  // namespace platform
