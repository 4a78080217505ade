#pragma once

namespace zova {

// The shell's own screens of the main scene ("SBIDTavixRootVC") and its layout files (the tablet
// banner); the app wiring calls it after the scenes are registered, before any is loaded.
void registerShellScreens();

}  // namespace zova
