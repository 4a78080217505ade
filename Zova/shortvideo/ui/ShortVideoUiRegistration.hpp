#pragma once

namespace zova {

// The short-video pieces' layout resources, registered in code.
void registerShortVideoUiLayouts();

}  // namespace zova
