/*
 * Opens a badge's detail either as a push or as a form sheet, depending on the opener's horizontal
 * size class. Size class and text size are read from the opener's view, with the current trait
 * collection filling in whatever is unspecified there. A null badge or a null screen from
 * makeBadgeDetail ends the call with nothing opened.
 */
#include "Zova/programs/ui/journeys/ProgramHistoryBadgeDetail.hpp"

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/programs/ui/NUVProgramScreens.hpp"

namespace zova {

namespace {

// The sheet at the default text size; it grows with the learner's text size.
constexpr double BadgeSheetWidth = 375;
constexpr double BadgeSheetHeight = 544;

}  // namespace

void showHistoryBadgeDetail(platform::ViewController& opener, const std::shared_ptr<NUVAchievementBadgeUserData>& badge) {
    if (!badge) return;
    NUVProgramScreens::BadgeDetail detail;
    detail.badge = badge;
    detail.tableStyle = platform::ListView::Style::InsetGrouped;
    auto screen = NUVProgramScreens::makeBadgeDetail(detail);
    if (!screen) return;
    const auto& traits = opener.view()->traitCollection();
    auto sizeClass = traits.horizontalSizeClass;
    if (sizeClass == platform::SizeClass::Unspecified) sizeClass = platform::TraitCollection::current().horizontalSizeClass;
    if (sizeClass != platform::SizeClass::Regular) {
        // Anything but a regular width is pushed. An opener outside a navigation stack shows
        // nothing here.
        if (auto navigation = opener.navigationController()) navigation->pushViewController(screen, true);
        return;
    }
    auto category = traits.preferredContentSizeCategory;
    if (category == platform::ContentSizeCategory::Unspecified)
        category = platform::TraitCollection::current().preferredContentSizeCategory;
    auto sheet = platform::NavigationController::withRoot(screen);
    sheet->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FormSheet);
    // Both sides scale with the same metrics and the category resolved above, so the sheet follows
    // the opener's own text size and keeps roughly its 375 by 544 proportions.
    const platform::FontMetrics metrics(platform::TextStyle::Title1);
    sheet->setPreferredContentSize({metrics.scaledValue(BadgeSheetWidth, category), metrics.scaledValue(BadgeSheetHeight, category)});
    opener.present(sheet, true);
}

}  // namespace zova
