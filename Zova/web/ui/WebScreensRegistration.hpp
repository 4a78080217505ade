#pragma once

namespace zova {

// This library's screens in the app's scenes: the interactivity player and its chapter page in
// "Learn". Called from the app wiring (and by the catalogue before it draws them); a second call
// adds nothing.
void registerWebScreens();

}  // namespace zova
