#pragma once
// The application's way outside the app: both of its hooks (open, can-open) answered by the
// platform's external opener, installed once at launch.

namespace zova {

void installExternalURLHooks();

}  // namespace zova
