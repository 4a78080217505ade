#pragma once
// A row of the staging programs list (reuse identifier "programListCell"): the program's title
// with a disclosure indicator, never shorter than 60 points. Main thread only.

#include "Platform/ui/lists/table/ListCell.hpp"

namespace zova {

class ProgramsListCell : public platform::ListCell {
public:
    static constexpr double MinimumHeight = 60;

    using platform::ListCell::ListCell;
    std::string_view className() const override { return "ProgramsListCell"; }

    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;
};

}  // namespace zova
