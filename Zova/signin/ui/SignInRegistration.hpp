#pragma once
// What the sign-in screens contribute at launch: the sign-in screen's layout, its screen and the
// not-provisioned screen in the "Main" scene, and the segue between them. Called once by the app's
// wiring after the scenes are registered (and by tests after a reset); main thread only.

namespace zova {

void registerSignInLayouts();
void registerSignInScreens();

}  // namespace zova
