/*
 * Works out reachability from the route table and the interface list and keeps it current from a
 * watcher thread. startMonitoring reports a first status and then starts watch(), which evaluates
 * again after kernel messages and hands the result to update(). update() lets a test status win,
 * stores the outcome and queues the block on the main queue when it changed. status_ and
 * monitoring_ are atomic; mutex_ guards block_ and override_.
 */
#include "Platform/net/NetworkReachabilityManager.hpp"

#include <ifaddrs.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "Platform/runtime/DispatchQueue.hpp"

namespace platform {
namespace {

bool isCellular(const std::string& name) { return name.rfind("ww", 0) == 0 || name.rfind("rmnet", 0) == 0; }

std::vector<NetworkReachabilityManager::Interface> systemInterfaces() {
    // getifaddrs lists an interface once per address, so entries are merged by name: an eth0 with
    // an IPv4 and an IPv6 address becomes one Interface.
    std::map<std::string, NetworkReachabilityManager::Interface> byName;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return {};
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        auto& interface = byName[entry->ifa_name];
        interface.name = entry->ifa_name;
        interface.upAndRunning = (entry->ifa_flags & IFF_UP) && (entry->ifa_flags & IFF_RUNNING);
        interface.loopback = entry->ifa_flags & IFF_LOOPBACK;
        // ifa_addr may be null, and entries of other families, such as link-layer ones, do not
        // count as an address.
        if (entry->ifa_addr && (entry->ifa_addr->sa_family == AF_INET || entry->ifa_addr->sa_family == AF_INET6))
            interface.hasAddress = true;
    }
    freeifaddrs(list);
    std::vector<NetworkReachabilityManager::Interface> interfaces;
    for (auto& [name, interface] : byName) interfaces.push_back(interface);
    return interfaces;
}

}  // namespace

NetworkReachabilityManager& NetworkReachabilityManager::sharedManager() {
    static NetworkReachabilityManager manager;
    return manager;
}

// Destroying a std::thread that is still joinable terminates the process, so the watcher is joined
// first.
NetworkReachabilityManager::~NetworkReachabilityManager() { stopMonitoring(); }

NetworkReachabilityManager::Status NetworkReachabilityManager::evaluate(const std::string& routeTable,
                                                                        const std::vector<Interface>& interfaces) {
    auto usable = [&](const std::string& name) {
        for (const auto& i : interfaces)
            if (i.name == name) return i.upAndRunning;
        return false;
    };
    std::istringstream lines(routeTable);
    std::string line;
    std::getline(lines, line);  // column titles
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string name, destination, gateway, flags, refCount, use, metric, mask;
        // A row with fewer than eight fields is skipped.
        if (!(fields >> name >> destination >> gateway >> flags >> refCount >> use >> metric >> mask)) continue;
        unsigned long flagBits = std::strtoul(flags.c_str(), nullptr, 16);
        // A default route has destination and mask zero. Flags are hexadecimal: "0003" has bit 0x1
        // (route up) set. The first such row whose interface is usable decides.
        if (destination == "00000000" && mask == "00000000" && (flagBits & 0x1) && usable(name))
            return isCellular(name) ? Status::ReachableViaWWAN : Status::ReachableViaWiFi;
    }
    for (const auto& i : interfaces)
        if (i.upAndRunning && i.hasAddress) return Status::ReachableViaWiFi;
    return Status::NotReachable;
}

NetworkReachabilityManager::Status NetworkReachabilityManager::currentSystemStatus() {
    std::ifstream file("/proc/net/route");
    std::stringstream table;
    // If the file cannot be opened the table stays empty, and evaluate decides by the interfaces
    // alone.
    table << file.rdbuf();
    return evaluate(table.str(), systemInterfaces());
}

void NetworkReachabilityManager::setReachabilityStatusChangeBlock(StatusBlock block) {
    std::lock_guard lock(mutex_);
    block_ = std::move(block);
}

void NetworkReachabilityManager::setStatusForTesting(std::optional<Status> status) {
    {
        std::lock_guard lock(mutex_);
        override_ = status;
    }
    // Runs after the lock is released, because update() takes the same non-recursive mutex. With
    // the test status cleared, the system's status returns while monitoring, else Unknown.
    update(status.value_or(monitoring_ ? currentSystemStatus() : Status::Unknown));
}

void NetworkReachabilityManager::update(Status status, bool always) {
    {
        std::lock_guard lock(mutex_);
        if (override_) status = *override_;
    }
    // exchange stores the new status and returns the old one in one step, so two threads bringing
    // the same change report it once.
    if (status_.exchange(status) == status && !always) return;
    DispatchQueue::main()->async([this, status] {
        StatusBlock block;
        {
            std::lock_guard lock(mutex_);
            // Copied under the lock but called outside it, so the block may set another block
            // without deadlock. The block in place when the main queue gets here is the one
            // called.
            block = block_;
        }
        if (block) block(status);
    });
}

void NetworkReachabilityManager::startMonitoring() {
    // A second start finds the flag already set and leaves the running watcher alone.
    if (monitoring_.exchange(true)) return;
    update(currentSystemStatus(), true);
    watcher_ = std::thread([this] { watch(); });
}

void NetworkReachabilityManager::stopMonitoring() {
    if (!monitoring_.exchange(false)) return;
    // Returns once watch() has seen the cleared flag, after its current wait of up to 200 ms.
    if (watcher_.joinable()) watcher_.join();
}

// Waits for the kernel's link, address and route messages; reads the state anew after each.
// Without a netlink socket it looks every two seconds.
void NetworkReachabilityManager::watch() {
    int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        fd = -1;
    }
    int waited = 0;
    while (monitoring_) {
        bool changed = false;
        if (fd >= 0) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 200) > 0) {
                char buffer[8192];
                // Empties the socket, so a burst of messages costs one evaluation; left unread,
                // they would make the next poll return at once. Their content is not needed.
                while (::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {}
                changed = true;
            }
        } else {
            ::usleep(200 * 1000);
            waited += 200;
            // Milliseconds slept so far: true at 2000, 4000 and so on, which is each tenth round
            // of 200.
            changed = waited % 2000 == 0;
        }
        if (changed) update(currentSystemStatus());
    }
    if (fd >= 0) ::close(fd);
}

}  // namespace platform
