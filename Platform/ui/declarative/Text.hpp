#pragma once
// Text nodes: verbatim, or looked up as a localizable key in the bundle's string table (the key
// itself when the table has none). Drawn as labels in the font of the inherited text style and
// weight (body by default, scaled by the dynamic type size), the foreground colour (the label
// colour by default) and the multi-line alignment, wrapping at the width offered.

#include <string>

#include "Platform/ui/declarative/Node.hpp"

namespace platform::declarative {

Node Text(std::string text);
Node LocalizedText(const std::string& key);

}  // namespace platform::declarative
