#pragma once

namespace zova {

// The asset pager as the "Learn" scene makes it, contributed once to "ForYou" under its own
// identifier: the journey detail's and the activity detail's card segues lead there.
void addForYouPagerScreen();

}  // namespace zova
