/*
 * Hands out data stores and passes their cookie and cache work to the current web engine. Calls
 * that reach the engine check for the main thread and wrap the caller's completion in onMain(), so
 * the engine may answer from another thread. persistent() keeps one shared store in a function
 * static, while ephemeral() makes a new store without a directory at each call.
 */
#include "Platform/web/WebDataStore.hpp"

#include <atomic>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/ui/internal/MainThread.hpp"
#include "Platform/web/WebEngine.hpp"

namespace platform {

namespace {

std::atomic<std::uint64_t> nextStoreIdentity{1};

// Completions always come on a later main-queue turn, whichever engine answers.
template <class... Args>
std::function<void(Args...)> onMain(std::function<void(Args...)> completion) {
    // An empty completion becomes a no-op, so an engine can call what it gets without a test.
    if (!completion) return [](Args...) {};
    return [completion = std::move(completion)](Args... args) {
        // The block copies the arguments, as it runs after the engine's call has returned.
        DispatchQueue::main()->async([completion, args...] { completion(args...); });
    };
}

}  // namespace

// The identity comes from an atomic counter, since ephemeral() makes no thread check.
WebDataStore::WebDataStore(std::optional<std::string> directory)
    : directory_(std::move(directory)), identity_(nextStoreIdentity++) {}

std::shared_ptr<WebDataStore> WebDataStore::persistent() {
    ui_detail::requireMainThread("WebDataStore::persistent");
    // One per container: a test that switches the container gets the new one's store.
    static std::shared_ptr<WebDataStore> store;
    auto path = AppContainer::root() + "/Library/WebData";
    // Whoever still holds the store of the former container keeps it, with its own path and
    // identity; only the static moves on.
    if (!store || store->directory_ != path) {
        (void)FileManager::defaultManager().createDirectory(path, true);
        store = std::shared_ptr<WebDataStore>(new WebDataStore(path));
    }
    return store;
}

std::shared_ptr<WebDataStore> WebDataStore::ephemeral() {
    return std::shared_ptr<WebDataStore>(new WebDataStore(std::nullopt));
}

void WebDataStore::removeCachedResponses(std::function<void()> completion) {
    ui_detail::requireMainThread("WebDataStore::removeCachedResponses");
    WebEngine::current().removeCachedResponses(*this, onMain(std::move(completion)));
}

void WebCookieStore::set(const HTTPCookie& cookie, std::function<void()> completion) {
    ui_detail::requireMainThread("WebCookieStore::set");
    WebEngine::current().setCookie(store_, cookie, onMain(std::move(completion)));
}

void WebCookieStore::all(std::function<void(std::vector<HTTPCookie>)> completion) {
    ui_detail::requireMainThread("WebCookieStore::all");
    WebEngine::current().allCookies(store_, onMain(std::move(completion)));
}

void WebCookieStore::remove(const HTTPCookie& cookie, std::function<void()> completion) {
    ui_detail::requireMainThread("WebCookieStore::remove");
    WebEngine::current().removeCookie(store_, cookie, onMain(std::move(completion)));
}

}  // namespace platform
