/*
 * Registers the layout of the blank filler cell under the reuse identifier that belongs to the
 * Filler row kind.
 */
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/lists/table/ListCell.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/learn/ui/NUVActivityAssetTtitleAndDescriptionTableViewCell.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailRowKind.hpp"

namespace zova {

// The filler below the page's rows: an empty, unselectable cell.
void registerExtraCellLayout() {
    const char* identifier = reuseIdentifierForRowKind(NUVLearnAssetDetailRowKind::Filler);
    // The closure keeps only the pointer, so the text behind the identifier has to outlive the
    // registration. Layout and cell share that one identifier.
    platform::LayoutResource::registerLayout(identifier, [identifier](platform::LayoutBuilder& build) {
        auto cell = build.makeTopLevel<platform::ListCell>(platform::ListCell::Style::Default, identifier);
        cell->setSelectionStyle(platform::ListCell::SelectionStyle::None);
    });
}

}  // namespace zova
