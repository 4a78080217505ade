#pragma once
// The system's network interfaces with their numeric addresses.

#include <string>
#include <vector>

namespace trackline {

struct InterfaceAddress {
    std::string name;
    bool isIPv6 = false;
    std::string address;  // numeric host text, no name lookup
};

// IPv4 and IPv6 addresses in the system's order; empty when the list cannot be read.
std::vector<InterfaceAddress> interfaceAddresses();

}  // namespace trackline
