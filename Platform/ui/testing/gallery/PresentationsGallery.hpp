#pragma once
// The presentations' gallery pages (gallery.presentations.*): sheets, the form sheet, a popover
// per arrow direction, a half-height custom presentation, alerts, the action sheet, a menu, the
// edit menu and the share sheet, each over a library screen. Registered with the toolkit's gallery.

namespace platform {

class ScreenCatalogue;

void registerPresentationsGallery(ScreenCatalogue& catalogue);

}  // namespace platform
