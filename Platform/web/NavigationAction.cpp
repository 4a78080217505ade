/*
 * Gives each kind of navigation a fixed text name.
 */
#include "Platform/web/NavigationAction.hpp"

namespace platform {

const char* navigationTypeName(NavigationType type) {
    switch (type) {
    case NavigationType::Link: return "link";
    case NavigationType::Form: return "form";
    case NavigationType::BackForward: return "backForward";
    case NavigationType::Reload: return "reload";
    case NavigationType::FormResend: return "formResend";
    case NavigationType::Other: return "other";
    }
    // Reached for a value outside the enumerators; without a default case, compilers can warn of
    // an enumerator left out above.
    return "other";
}

}  // namespace platform
