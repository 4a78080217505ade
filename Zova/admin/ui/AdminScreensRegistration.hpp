#pragma once
// The admin group's screens in the app's scenes: the report-an-issue stack and the attachment
// detail in "Profile". Called once by the app wiring (and by tests after a scene reset).

namespace zova {

void registerAdminScreens();

}  // namespace zova
