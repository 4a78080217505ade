/*
 * Keeps one hook per screen for the whole process and asks it for a screen when an entry is
 * opened. The make functions share one template, so a missing hook and a hook that makes nothing
 * end alike, with a log line and a null screen that callers must expect.
 */
#include "Zova/programs/ui/NUVProgramScreens.hpp"

#include "Platform/runtime/Log.hpp"
#include "Platform/ui/controllers/ViewController.hpp"

namespace zova {

namespace {

template <class HookType, class Detail>
NUVProgramScreens::Screen programScreensMake(const HookType& hook, const Detail& detail, const char* what) {
    auto made = hook(detail);
    // The first test is for an installed hook, the second for a screen it really made.
    if (made && *made) return *made;
    platform::Log::info(NUVProgramScreens::LogCategory,
                        std::string("no ") + what + " screen in this build: the entry opens nothing");
    return nullptr;
}

}  // namespace

platform::Hook<NUVProgramScreens::Screen(const NUVProgramScreens::BadgeDetail&)>& NUVProgramScreens::badgeDetailHook() {
    // Built on the first call and then shared, so the code that installs the hook and the make
    // function that calls it reach the same object.
    static platform::Hook<Screen(const BadgeDetail&)> hook;
    return hook;
}

platform::Hook<NUVProgramScreens::Screen(const NUVProgramScreens::SessionDetail&)>& NUVProgramScreens::sessionDetailHook() {
    static platform::Hook<Screen(const SessionDetail&)> hook;
    return hook;
}

platform::Hook<NUVProgramScreens::Screen(const NUVProgramScreens::StagingPreview&)>& NUVProgramScreens::stagingPreviewHook() {
    static platform::Hook<Screen(const StagingPreview&)> hook;
    return hook;
}

NUVProgramScreens::Screen NUVProgramScreens::makeBadgeDetail(const BadgeDetail& detail) {
    return programScreensMake(badgeDetailHook(), detail, "badge detail");
}

NUVProgramScreens::Screen NUVProgramScreens::makeSessionDetail(const SessionDetail& detail) {
    return programScreensMake(sessionDetailHook(), detail, "session detail");
}

NUVProgramScreens::Screen NUVProgramScreens::makeStagingPreview(const StagingPreview& preview) {
    return programScreensMake(stagingPreviewHook(), preview, "staging preview");
}

}  // namespace zova
