/*
 * Asks the platform first whether it can open an address, and drops the opener's result.
 */
#include "Zova/foundation/NUVExternalURL.hpp"

#include "Platform/services/ExternalURLOpener.hpp"

namespace zova {

void openExternalURL(const std::string& url) {
    if (platform::ExternalURLOpener::canOpen(url)) (void)platform::ExternalURLOpener::open(url);
}

}  // namespace zova
