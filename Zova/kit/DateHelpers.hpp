#pragma once
// The date helpers the older screens call by these names.

#include "Platform/foundation/Value.hpp"

namespace zova {

struct DateHelpers {
    // The Saturday of the date's week, 23:59:59.
    static platform::Date endOfWeek(platform::Date date);
};

}  // namespace zova
