#pragma once
// One main-frame navigation: what load…, reload, goBack and goForward return, and what every page
// event of that navigation carries. Compare by identity.

#include <cstdint>

#include "Platform/net/URLRequest.hpp"

namespace platform {

class Navigation {
public:
    Navigation(std::uint64_t id, URLRequest request) : id_(id), request_(std::move(request)) {}
    std::uint64_t id() const { return id_; }
    // The address asked for, and after a redirect the address it went on to.
    const URLRequest& request() const { return request_; }

private:
    friend class WebView;
    std::uint64_t id_;
    URLRequest request_;
};

}  // namespace platform
