#pragma once
// The disclosure chevron's width of the program rows, by the preferred text size: the chevron
// grows with the text beside it.

#include "Platform/ui/core/TraitCollection.hpp"

namespace zova {

float programChevronWidth(platform::ContentSizeCategory category);

}  // namespace zova
