/*
 * Shows the held badge through the list's own callbacks: the row count says whether a badge is
 * set, and the cell reads the texts from the badge's meta data whenever the list asks. Setting a
 * badge stores it before the reload, so the reload reads the new one.
 */
#include "Zova/achievements/ui/AchievementBadgesDetailController.hpp"

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/lists/table/ListCell.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeMetaData.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeUserData.hpp"

namespace zova {

namespace {

constexpr const char* BadgeDetailCellIdentifier = "badgeDetailCell";

}  // namespace

AchievementBadgesDetailController::AchievementBadgesDetailController()
    : ListViewController(platform::ListView::Style::InsetGrouped) {}

void AchievementBadgesDetailController::setAchievementBadge(std::shared_ptr<NUVAchievementBadgeUserData> badge) {
    achievementBadge_ = std::move(badge);
    // A badge set before the view is loaded is only stored; the list reads it when it first fills.
    if (isViewLoaded()) listView()->reloadData();
}

void AchievementBadgesDetailController::viewDidLoad() {
    ListViewController::viewDidLoad();
    listView()->registerCell(BadgeDetailCellIdentifier,
                             [] { return std::make_shared<platform::ListCell>(platform::ListCell::Style::Subtitle, BadgeDetailCellIdentifier); });
}

std::size_t AchievementBadgesDetailController::numberOfRows(platform::ListView&, std::size_t) { return achievementBadge_ ? 1 : 0; }

std::shared_ptr<platform::ListCell> AchievementBadgesDetailController::cellForRow(platform::ListView& list, const platform::IndexPath& path) {
    auto cell = list.dequeueReusableCell(BadgeDetailCellIdentifier, path);
    auto meta = achievementBadge_ ? achievementBadge_->metaData() : nullptr;
    // A badge without meta data still has its row; the empty texts then overwrite what a reused
    // cell showed before.
    cell->textLabel()->setText(meta ? std::optional<std::string>(meta->title()) : std::nullopt);
    cell->detailTextLabel()->setText(meta ? std::optional<std::string>(meta->desc()) : std::nullopt);
    // Zero lifts the line limit, so a long description wraps instead of being cut.
    cell->detailTextLabel()->setNumberOfLines(0);
    cell->setSelectionStyle(platform::ListCell::SelectionStyle::None);
    return cell;
}

}  // namespace zova
