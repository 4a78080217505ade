#pragma once
// The factory moved to the sign-in screens; this path stays until its last includer follows.
#include "Zova/signin/ui/StorvexMigrationViewFactory.hpp"
