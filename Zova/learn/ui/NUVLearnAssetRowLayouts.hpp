#pragma once

namespace platform {
class GridView;
}

namespace zova {

// The learn rows' layout resources: the row cells, the category row of lists, and the single-row
// and multi-row grids with their flow layouts, each under the name the rows load it by.
void registerLearnRowLayouts();

// What both row grids are once woken: the app's background, light in either appearance, no
// scroll-to-top, no indicators, no paging.
void styleLearnRowGrid(platform::GridView& grid);

}  // namespace zova
