#pragma once
// A list row that reads as a link: the cell's own text label in the body font and the app's tint.
// Registered by class; every screen that shows it sets its own text. Made in code or from a layout
// file (styled as it wakes). Main thread only.

#include <string>

#include "Platform/ui/lists/table/ListCell.hpp"

namespace zova {

class ShowMoreCell : public platform::ListCell {
public:
    explicit ShowMoreCell(Style style = Style::Default, std::string reuseIdentifier = {});
    std::string_view className() const override { return "ShowMoreCell"; }

    void awakeFromNib() override;

private:
    void applyShowMoreStyle();
};

}  // namespace zova
