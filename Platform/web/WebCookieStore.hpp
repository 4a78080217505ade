#pragma once
// The cookies of one web data store, as the engine keeps them. Completions run on the main
// thread. A load issued after a set whose completion has not run yet carries the cookie: callers
// need not wait. Main thread only.

#include <functional>
#include <memory>
#include <vector>

#include "Platform/net/HTTPCookie.hpp"

namespace platform {

class WebDataStore;

class WebCookieStore {
public:
    void set(const HTTPCookie& cookie, std::function<void()> completion = {});
    void all(std::function<void(std::vector<HTTPCookie>)> completion);
    void remove(const HTTPCookie& cookie, std::function<void()> completion = {});

private:
    friend class WebDataStore;
    explicit WebCookieStore(WebDataStore& store) : store_(store) {}
    WebDataStore& store_;
};

}  // namespace platform
