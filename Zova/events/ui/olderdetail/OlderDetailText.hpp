#pragma once
// The older event detail's display texts, by key.

#include <string>

#include "Zova/localization/NUVLocalization.hpp"

namespace zova::olderdetail {

inline std::string text(const char* key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

}  // namespace zova::olderdetail
