#pragma once
// The learner's achievements: so far an empty grid on the given flow layout under the localized
// title. Pushed from For You on a phone, shown in the tablet split view. Main thread only.

#include <memory>
#include <string_view>

#include "Platform/ui/controllers/ViewController.hpp"

namespace platform {
class FlowLayout;
class GridView;
}  // namespace platform

namespace zova {

class AchievementBadgesListVC : public platform::ViewController {
public:
    static constexpr const char* TitleKey = "VST.ACHIEVEMENTS.TITLE";

    explicit AchievementBadgesListVC(std::shared_ptr<platform::FlowLayout> layout);
    std::string_view className() const override { return "AchievementBadgesListVC"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    // The grid (its view is loaded first).
    std::shared_ptr<platform::GridView> collectionView();

private:
    std::shared_ptr<platform::FlowLayout> layout_;
    std::shared_ptr<platform::GridView> collectionView_;
};

}  // namespace zova
