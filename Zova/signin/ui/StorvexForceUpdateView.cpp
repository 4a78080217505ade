/*
 * Builds the two-step update page from parts that StorvexMigrationLayout supplies. The constructor
 * resolves the step texts; body picks sizes from the text size setting and hands a header closure
 * and a button to the shared screen. Tapping the button only sets the flag, which the sheet
 * wrapper inside that screen reads to start the presentation.
 */
#include "Zova/signin/ui/StorvexForceUpdateView.hpp"

#include <utility>
#include <vector>

#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/declarative/Containers.hpp"
#include "Platform/ui/declarative/Picture.hpp"
#include "Platform/ui/declarative/Stacks.hpp"
#include "Platform/ui/declarative/Text.hpp"
#include "Zova/signin/ui/StorvexMigrationLayout.hpp"

namespace zova {

namespace dcl = platform::declarative;

// The step texts are looked up here and kept, so evaluating body again reuses them.
StorvexForceUpdateView::StorvexForceUpdateView(std::string storvexURL, std::int64_t productID, bool isDisplayingStorvexPanel)
    : isDisplayingStorvexPanel(isDisplayingStorvexPanel),
      storvexURL(std::move(storvexURL)),
      productID(productID),
      gridData{"1.", StorvexMigrationLayout::text(DownloadStepKey), "2.", StorvexMigrationLayout::text(DeleteStepKey)} {}

dcl::Node StorvexForceUpdateView::body() const {
    bool large = platform::isAccessibilityCategory(dynamicTypeSize.get());
    double side = large ? LargeTextImageSide : ImageSide;
    double numberWidth = large ? LargeTextNumberColumnWidth : NumberColumnWidth;
    std::vector<dcl::Node> cells;
    // Each cell's text doubles as its identity, so the four strings have to differ from one
    // another.
    for (std::size_t index = 0; index < gridData.size(); ++index) cells.push_back(dcl::Text(gridData[index]).id(dcl::NodeId(gridData[index])));
    // At ordinary text sizes the number column is fixed, its minimum and maximum both 20; at
    // accessibility sizes it may grow from 20 to 46. The second column takes the remaining width.
    std::vector<dcl::GridColumn> columns{
        {.minimum = NumberColumnWidth, .maximum = numberWidth, .spacing = 0, .alignment = dcl::Alignment::topLeading()},
        {.minimum = 10, .maximum = dcl::Infinity, .spacing = 0, .alignment = dcl::Alignment::topLeading()},
    };
    dcl::Node steps = dcl::Column({dcl::Grid(columns, dcl::Group(std::move(cells)), 10)},
                                  {.alignment = dcl::HorizontalAlignment::Leading, .spacing = 20});
    auto header = [side, steps](const dcl::GeometryProxy&) {
        std::vector<dcl::Node> items = StorvexMigrationLayout::iconAndTitle(ImageName, side, TitleKey);
        items.insert(items.end(), {
            dcl::Text(StorvexMigrationLayout::text(MessageKey))
                .font(platform::TextStyle::Body)
                .frame(dcl::FrameLimits{.maxWidth = dcl::Infinity, .alignment = dcl::Alignment::leading()}),
            steps,
        });
        return items;
    };
    auto flag = isDisplayingStorvexPanel;
    dcl::Node button = StorvexMigrationLayout::button(StorvexMigrationLayout::text(ButtonKey), [flag] { flag.set(true); });
    return StorvexMigrationLayout::screen(header, button, isDisplayingStorvexPanel, productID, storvexURL, StateName);
}

}  // namespace zova
