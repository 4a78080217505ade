#pragma once
// The screens of later features that the program screens open, one hook per screen: the badge
// detail (achievements), a course's session detail (courses) and the staging preview of a
// sublevel (admin). Each hook is given what the
// screen needs and answers it configured; the presenter does everything around it (sheet style and
// size, push or present). The feature that owns the screen installs the hook from the shell; until
// then the make function answers none and writes one log line under "programs", and nothing is
// shown. Main thread only.

#include <memory>
#include <optional>

#include "Platform/runtime/Hook.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Zova/discover/data/BadgeOption.hpp"
#include "Zova/discover/ui/ContentScreenHooks.hpp"

namespace platform {
class ViewController;
}

namespace zova {

class NUVAchievementBadgeUserData;
class NUVProgram;
class NUVProgramSublevel;

class NUVProgramScreens {
public:
    using Screen = std::shared_ptr<platform::ViewController>;

    static constexpr const char* LogCategory = "programs";

    // The learning-path entry that earns the badge, and whether the learner completed it.
    struct UpNextOption {
        BadgeOption option;
        bool earned = false;
    };
    // The badge detail: the badge, the table style, and the up-next option when a learning-path
    // entry opens it (none from elsewhere).
    struct BadgeDetail {
        std::shared_ptr<NUVAchievementBadgeUserData> badge;
        platform::ListView::Style tableStyle = platform::ListView::Style::InsetGrouped;
        std::optional<UpNextOption> upNext;
    };
    // A stored session (with the link to its event), or the stand-in of a course the learner holds
    // no session of, or neither.
    using SessionDetail = ContentScreenHooks::SessionDetail;
    // A staged program's sublevel, both of the main context: the hook answers the preview screen
    // (grouped table) with its tasks already sorted.
    struct StagingPreview {
        std::shared_ptr<NUVProgram> program;
        std::shared_ptr<NUVProgramSublevel> sublevel;
    };

    static platform::Hook<Screen(const BadgeDetail& detail)>& badgeDetailHook();
    static platform::Hook<Screen(const SessionDetail& detail)>& sessionDetailHook();
    static platform::Hook<Screen(const StagingPreview& preview)>& stagingPreviewHook();

    // The installed hook's screen; none (and one log line) without the hook or when it makes none.
    static Screen makeBadgeDetail(const BadgeDetail& detail);
    static Screen makeSessionDetail(const SessionDetail& detail);
    static Screen makeStagingPreview(const StagingPreview& preview);
};

}  // namespace zova
