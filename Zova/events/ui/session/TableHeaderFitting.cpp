/*
 * Measures a table's header through the layout engine and, when the result differs from its frame,
 * writes the frame back and assigns the header to the table again.
 */
#include "Zova/events/ui/session/TableHeaderFitting.hpp"

#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/lists/table/ListView.hpp"

namespace zova {

bool sizeTableHeaderToFit(platform::ListView& table) {
    auto header = table.tableHeaderView();
    if (!header) return false;
    auto frame = header->frame();
    const double width = frame.size.width > 0 ? frame.size.width : table.bounds().width();
    const auto fitted = header->systemLayoutSizeFitting({width, 0}, platform::LayoutPriority::Required,
                                                        platform::LayoutPriority::FittingSizeLevel);
    // A repeat call that measures the same size stops here, so calling this on each layout pass
    // does not keep reassigning the header.
    if (fitted.width == frame.size.width && fitted.height == frame.size.height) return false;
    frame.size = fitted;
    header->setFrame(frame);
    table.setTableHeaderView(header);
    return true;
}

}  // namespace zova
