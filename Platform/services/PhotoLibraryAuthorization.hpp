#pragma once
// The device's permission to use the learner's photo library, per access level (adding pictures
// only, or reading and writing). Linux shows no prompt: as with the camera, a request while
// undetermined counts as a prompt shown and takes the prompt's answer for that level (Denied unless
// set; NotDetermined leaves it undecided), kept as the decision; the answer comes on a global
// queue. Without a scripted answer the demo's setting answers (ZOVA_PHOTOS_ACCESS: "granted", or
// "limited" for read-write), else Denied. Any thread.

#include <functional>

namespace platform {

class PhotoLibraryAuthorization {
public:
    enum class AccessLevel { AddOnly, ReadWrite };
    enum class Status { NotDetermined, Restricted, Denied, Authorized, Limited };
    static constexpr const char* DemoAnswerSetting = "ZOVA_PHOTOS_ACCESS";

    static Status authorizationStatus(AccessLevel level);
    static void requestAuthorization(AccessLevel level, std::function<void(Status status)> completion);

    static void setPromptAnswer(AccessLevel level, Status answer);
    static void setAuthorizationStatus(AccessLevel level, Status status);
    static int promptsShown();
    static void reset();
};

}  // namespace platform
