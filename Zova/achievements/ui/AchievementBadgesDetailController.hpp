#pragma once
// The detail of one badge. This is its least form: an inset-grouped list of one row, the badge's
// title over its description. Main thread only.

#include <memory>

#include "Platform/ui/lists/controllers/ListViewController.hpp"

namespace zova {

class NUVAchievementBadgeUserData;

class AchievementBadgesDetailController : public platform::ListViewController {
public:
    AchievementBadgesDetailController();
    std::string_view className() const override { return "AchievementBadgesDetailController"; }

    const std::shared_ptr<NUVAchievementBadgeUserData>& achievementBadge() const { return achievementBadge_; }
    void setAchievementBadge(std::shared_ptr<NUVAchievementBadgeUserData> badge);

    void viewDidLoad() override;
    std::size_t numberOfRows(platform::ListView&, std::size_t) override;
    std::shared_ptr<platform::ListCell> cellForRow(platform::ListView& list, const platform::IndexPath& path) override;

private:
    std::shared_ptr<NUVAchievementBadgeUserData> achievementBadge_;
};

}  // namespace zova
