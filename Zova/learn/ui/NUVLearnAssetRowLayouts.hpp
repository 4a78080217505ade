#pragma once

namespace zova {

// The learn rows' layout resources: the row cells, the category row of lists, and the single-row
// and multi-row grids with their flow layouts, each under the name the rows load it by.
void registerLearnRowLayouts();

}  // namespace zova
