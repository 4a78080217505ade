#pragma once
// The signed-in learner's initials, shared by the initials disc and the initials buttons.

#include <optional>
#include <string>

namespace zova {

struct Common {
    static constexpr std::size_t MaximumInitialsLength = 2;

    // A first and a last name: their abbreviated form when it is at most two characters, else
    // none (the preferred name is not tried). Otherwise the preferred name's initials. None
    // when nobody is signed in or no names are known.
    static std::optional<std::string> learnerInitials();
};

}  // namespace zova
