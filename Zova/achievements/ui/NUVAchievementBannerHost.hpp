#pragma once
// What the banner display needs of the app's window and its banner view: whether the window is
// key, filling the banner with a record (or the sample banner), its spoken text, sliding it in and
// out, and the learner's dismissal. The app shell's root controller is the host; it hands itself
// over through hostHook (listed in docs/ARCHITECTURE.md), and until it does the display waits.
// Main thread.

#include <functional>
#include <memory>
#include <string>

#include "Platform/runtime/Hook.hpp"
#include "Zova/achievements/data/NUVAchievementHistoryUserData.hpp"

namespace zova {

class NUVAchievementBannerHost {
public:
    using Record = NUVAchievementHistoryUserData::Record;
    // The banner types of the banner view, by the record's meta type.
    enum BannerType : int { Badge = 0, ExperiencePoints = 1, LevelUp = 2 };

    virtual ~NUVAchievementBannerHost() = default;

    // The app delegate's window is the key window (no system alert or other window in front).
    [[nodiscard]] virtual bool isWindowKey() const = 0;
    virtual void createBannerOfType(int type, const Record& record) = 0;
    virtual void createExperiencePointsTestBanner() = 0;
    // What the screen reader says for the banner filled last.
    [[nodiscard]] virtual std::string sonarelText() const = 0;
    // The completion runs on the main thread once the banner is in, or out.
    virtual void animateBannerWithCompletionBlock(std::function<void()> completion) = 0;
    virtual void dismissBannerWithCompletionBlock(std::function<void()> completion) = 0;
    // The banner view's dismiss delegate: called when the learner dismisses the banner.
    virtual void setDismissDelegate(std::function<void()> dismiss) = 0;

    static platform::Hook<std::shared_ptr<NUVAchievementBannerHost>()>& hostHook();
};

}  // namespace zova
