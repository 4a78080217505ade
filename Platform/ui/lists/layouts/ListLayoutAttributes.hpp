#pragma once
// The attributes of a row of a compositional list section: besides the frame, the list's
// appearance, whether the row is the first or last of its section, its separator as the item
// separator handler left it, and the background colour rows take. A list cell (GridListCell)
// applies them.

#include <optional>

#include "Platform/ui/lists/core/LayoutAttributes.hpp"
#include "Platform/ui/lists/layouts/ListConfiguration.hpp"

namespace platform {

class ListLayoutAttributes : public LayoutAttributes {
public:
    ListConfiguration::Appearance appearance = ListConfiguration::Appearance::Plain;
    bool first = false, last = false;
    bool showsSeparators = true;
    ListSeparatorConfiguration separator;
    std::optional<Color> rowBackground;

    std::shared_ptr<LayoutAttributes> copy() const override { return std::make_shared<ListLayoutAttributes>(*this); }
    bool isEqual(const LayoutAttributes& other) const override {
        auto* o = dynamic_cast<const ListLayoutAttributes*>(&other);
        return o && LayoutAttributes::isEqual(other) && appearance == o->appearance && first == o->first && last == o->last &&
               showsSeparators == o->showsSeparators && separator == o->separator && rowBackground == o->rowBackground;
    }
};

}  // namespace platform
