/*
 * Shows a list of locales and keeps the chosen one checked. Rows are filled from languages; while
 * a row is built, its description is compared with the one in the shared selection, and a match
 * also records the row in selectedIndex. A tap uses that index to find the checkmark to take away,
 * then writes the tapped locale into the selection, which later row builds read again. Both
 * languages and userSelectedAudiences therefore have to be set before the rows are built.
 */
#include "Zova/programs/ui/journeys/StagingLanguageViewController.hpp"

#include <optional>
#include <string>

#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVProfileStagingAudienceSelection.hpp"

namespace zova {

namespace {

// Gives nullopt both when the key is absent and when its value is not text, so callers need a
// single test.
std::optional<std::string> localeDescription(const platform::Dictionary& locale) {
    auto found = locale.find(NUVProfileStagingAudienceSelection::LocaleDescKey);
    return found && found->text() ? std::optional<std::string>(*found->text()) : std::nullopt;
}

}  // namespace

StagingLanguageViewController::StagingLanguageViewController(platform::ListView::Style style) : ListViewController(style) {}

void StagingLanguageViewController::viewDidLoad() {
    ListViewController::viewDidLoad();
    navigationItem()->setTitle(NUVLocalization::sharedLocalizer().localizedValueForKey(TitleKey));
    listView()->registerCell<platform::ListCell>(ReuseIdentifier);
}

std::shared_ptr<platform::ListCell> StagingLanguageViewController::cellForRow(platform::ListView& list, const platform::IndexPath& path) {
    auto cell = list.dequeueReusableCell(ReuseIdentifier, path);
    // languages is a public vector, so the index is checked before use; a row past the end gets
    // the dequeued cell unfilled.
    if (path.row >= languages.size()) return cell;
    const auto& language = languages[path.row];
    const auto description = localeDescription(language);
    auto label = cell->textLabel();
    label->setText(description);
    label->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Body, platform::FontWeight::Regular));
    // Without a selection naming a description the row keeps whatever accessory it had.
    if (userSelectedAudiences && userSelectedAudiences->locale)
        if (auto selected = localeDescription(*userSelectedAudiences->locale)) {
            if (description == selected) {
                cell->setAccessoryType(platform::ListCell::AccessoryType::Checkmark);
                selectedIndex = path.row;
            } else {
                // Cells are reused, so a checkmark left over from another row has to be cleared
                // explicitly.
                cell->setAccessoryType(platform::ListCell::AccessoryType::None);
            }
        }
    cell->setSelectionStyle(platform::ListCell::SelectionStyle::None);
    return cell;
}

void StagingLanguageViewController::didSelectRow(platform::ListView& list, const platform::IndexPath& path) {
    if (auto cell = list.cellForRow(path)) cell->setAccessoryType(platform::ListCell::AccessoryType::Checkmark);
    if (path.row == selectedIndex) return;
    if (auto previous = list.cellForRow(platform::IndexPath::forRow(selectedIndex, path.section)))
        previous->setAccessoryType(platform::ListCell::AccessoryType::None);
    selectedIndex = path.row;
    if (userSelectedAudiences && path.row < languages.size()) userSelectedAudiences->setLocale(languages[path.row]);
}

}  // namespace zova
