#pragma once
// The learner's award history. This is its least form: a list titled with the history's name,
// without rows yet; shown as the first screen of a stack of its own (as links open it) it has a
// Close item on the left that dismisses it. The records, cells, empty state and refresh come
// later in this class. Main thread only.

#include <memory>

#include "Platform/ui/lists/controllers/ListViewController.hpp"

namespace platform {
class BarButtonItem;
}

namespace zova {

class NUVProfileAchievementHistoryViewController : public platform::ListViewController {
public:
    static constexpr const char* TitleKey = "NUV.PROFILE.PROFILE.ACHIEVEMENT.HISTORY.ROW.TITLE";
    static constexpr const char* CloseTitleKey = "VST.CLOSE.TITLE";
    static constexpr const char* CloseActionName = "close";

    explicit NUVProfileAchievementHistoryViewController(platform::ListView::Style style = platform::ListView::Style::Plain)
        : ListViewController(style) {}
    std::string_view className() const override { return "NUVProfileAchievementHistoryViewController"; }

    // Dismisses the screen, animated.
    void close();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    std::shared_ptr<platform::BarButtonItem> closeItem_;
};

}  // namespace zova
