#pragma once
// Which programs the staging programs list shows: those still staged, or those published.

#include <optional>

namespace zova {

enum class ProgramScope { Staged = 0, Published = 1 };

// The scope of a raw value (a segment index); none for any other value.
constexpr std::optional<ProgramScope> programScopeFromRawValue(int raw) {
    if (raw == 0) return ProgramScope::Staged;
    if (raw == 1) return ProgramScope::Published;
    return std::nullopt;
}

}  // namespace zova
