#pragma once
// A list row used as a section title: the cell's own text label in semibold title-3 (the program
// detail screen's header font), following the text size; its content's margins ignore the safe
// area. Registered by class. Main thread only.

#include <string>

#include "Platform/ui/lists/table/ListCell.hpp"

namespace zova {

class SectionHeaderCell : public platform::ListCell {
public:
    explicit SectionHeaderCell(Style style = Style::Default, std::string reuseIdentifier = {});
    std::string_view className() const override { return "SectionHeaderCell"; }

    void awakeFromNib() override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;

private:
    void applySectionHeaderStyle();
};

}  // namespace zova
