/*
 * Ends a debug build through fatal. With NDEBUG defined it writes one error line naming the class
 * and returns, so the caller carries on.
 */
#include "Zova/programs/ui/dashboard/DecorationArchiveGuard.hpp"

#include <string>

#include "Platform/runtime/Fatal.hpp"
#include "Zova/api/NUVConsole.hpp"

namespace zova {

void decorationMadeFromArchive(std::string_view className) {
#ifndef NDEBUG
    (void)className;
    platform::detail::fatal("not implemented");
#else
    NUVConsole::write(NUVConsole::Level::Error, std::string(className) + " from a layout resource: not implemented");
#endif
}

}  // namespace zova
