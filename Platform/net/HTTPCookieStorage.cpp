/*
 * Keeps cookies in memory, picks those to send to a URL, and mirrors the persistent ones to a JSON
 * file. The constructor loads the file, and each later change edits cookies_ and rewrites the file
 * under one hold of mutex_, so the two change together. Expired cookies may linger in cookies_, so
 * lookups and saves filter them by the current time.
 */
#include "Platform/net/HTTPCookieStorage.hpp"

#include <algorithm>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/JSON.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/storage/AppContainer.hpp"

namespace platform {

std::shared_ptr<HTTPCookieStorage> HTTPCookieStorage::sharedHTTPCookieStorage() {
    // The function-local static is built once even when several threads make the first call
    // together.
    static const auto shared = std::make_shared<HTTPCookieStorage>(AppContainer::applicationSupportPath() + "/Cookies.json");
    return shared;
}

HTTPCookieStorage::HTTPCookieStorage(std::optional<std::string> filePath) : filePath_(std::move(filePath)) {
    if (!filePath_) return;
    auto bytes = readFile(*filePath_);
    auto saved = bytes ? JSON::parse(*bytes) : std::nullopt;
    // Without readable JSON that has an array at the top, the store starts empty.
    const Array* list = saved ? saved->array() : nullptr;
    if (!list) return;
    Date now = Clock::shared().now();
    for (const Value& entry : *list)
        if (auto cookie = HTTPCookie::fromValue(entry); cookie && !cookie->isSessionOnly() && !cookie->isExpired(now))
            cookies_.push_back(std::move(*cookie));
}

void HTTPCookieStorage::setCookie(const HTTPCookie& cookie) { setCookies({cookie}); }

void HTTPCookieStorage::setCookies(const std::vector<HTTPCookie>& cookies) {
    // An empty list returns early, so a reply without cookies causes no file write.
    if (cookies.empty()) return;
    std::lock_guard lock(mutex_);
    for (const auto& cookie : cookies) setLocked(cookie);
    save();
}

// Call with mutex_ held; it is not recursive, so locking it again here would deadlock. Erasing
// before the expiry test is what lets an expired cookie act as a deletion.
void HTTPCookieStorage::setLocked(const HTTPCookie& cookie) {
    cookies_.erase(std::remove_if(cookies_.begin(), cookies_.end(),
                                  [&](const HTTPCookie& c) { return c.sameIdentity(cookie); }),
                   cookies_.end());
    if (!cookie.isExpired(Clock::shared().now())) cookies_.push_back(cookie);
}

void HTTPCookieStorage::deleteCookie(const HTTPCookie& cookie) {
    std::lock_guard lock(mutex_);
    cookies_.erase(std::remove_if(cookies_.begin(), cookies_.end(),
                                  [&](const HTTPCookie& c) { return c.sameIdentity(cookie); }),
                   cookies_.end());
    save();
}

std::vector<HTTPCookie> HTTPCookieStorage::cookies() const {
    std::lock_guard lock(mutex_);
    return cookies_;
}

std::vector<HTTPCookie> HTTPCookieStorage::cookiesForURL(const URL& url) const {
    Date now = Clock::shared().now();
    std::vector<HTTPCookie> matching;
    {
        std::lock_guard lock(mutex_);
        for (const auto& cookie : cookies_)
            if (!cookie.isExpired(now) && cookie.matches(url)) matching.push_back(cookie);
    }
    // The sort works on copies, so the lock is already released. Being stable, it keeps cookies
    // with equally long paths in stored order.
    std::stable_sort(matching.begin(), matching.end(),
                     [](const HTTPCookie& a, const HTTPCookie& b) { return a.path.size() > b.path.size(); });
    return matching;
}

// Under mutex_. Session-only cookies never reach the file.
void HTTPCookieStorage::save() const {
    if (!filePath_) return;
    Array persistent;
    Date now = Clock::shared().now();
    for (const auto& cookie : cookies_)
        if (!cookie.isSessionOnly() && !cookie.isExpired(now)) persistent.push_back(cookie.toValue());
    auto text = JSON::write(persistent);
    // If the JSON text cannot be made, the file keeps its earlier content.
    if (text) writeFileAtomically(*filePath_, Data(text->begin(), text->end()), 0600);
}

}  // namespace platform
