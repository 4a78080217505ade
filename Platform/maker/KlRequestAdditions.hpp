#pragma once
// The account framework's additions to a request about to be sent: each puts its device headers on
// it and leaves out what the device cannot supply.

#include "Platform/net/URLRequest.hpp"

namespace platform {

inline constexpr const char* KlDeviceIdHeader = "X-Kne-Device-Id";
inline constexpr const char* KlClientInfoHeader = "X-Kne-Client-Info";
inline constexpr const char* KlQorrinAssertionHeader = "X-Kne-Qorrin-Assertion";

// KlDeviceIdHeader: the device's unique identifier.
void kl_addDeviceUDIDHeader(URLRequest& request);
// KlClientInfoHeader: the device's server-friendly description.
void kl_addClientInfoHeader(URLRequest& request);
// KlQorrinAssertionHeader: "t=<milliseconds since 1970>", the time the device vouches for the
// request (this stand-in has no attestation service to sign it).
void kl_addQorrinHeaders(URLRequest& request);

}  // namespace platform
