/*
 * Puts device and time headers on an outgoing request through setValue. The two device headers
 * depend on KlDevice and are skipped when it answers nothing; the time header is put on
 * regardless.
 */
#include "Platform/maker/KlRequestAdditions.hpp"

#include <string>

#include "Platform/maker/KlDevice.hpp"
#include "Platform/runtime/Clock.hpp"

namespace platform {

void kl_addDeviceUDIDHeader(URLRequest& request) {
    if (auto identifier = KlDevice::currentDevice().uniqueDeviceIdentifier())
        request.setValue(*identifier, KlDeviceIdHeader);
}

void kl_addClientInfoHeader(URLRequest& request) {
    if (auto description = KlDevice::currentDevice().serverFriendlyDescription())
        request.setValue(*description, KlClientInfoHeader);
}

void kl_addQorrinHeaders(URLRequest& request) {
    // A clock at 1.5 seconds after the start of 1970 gives "t=1500".
    request.setValue("t=" + std::to_string(Clock::shared().now().millisecondsSince1970()), KlQorrinAssertionHeader);
}

}  // namespace platform
