#pragma once

namespace zova {

// The layout files of the loading and empty states, the section headers and the banner.
void registerKitStateLayouts();

}  // namespace zova
