#pragma once
// The ICU zone behind a TimeZone, for the files that format dates.

#include <unicode/timezone.h>

#include <memory>

#include "Platform/foundation/TimeZone.hpp"

namespace platform::internal {

[[nodiscard]] std::unique_ptr<icu::TimeZone> icuTimeZone(const TimeZone& zone);

}  // namespace platform::internal
