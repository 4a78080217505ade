#include "Platform/storefront/StoreCatalogue.hpp"

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace platform {

namespace {

// Kept for the process: a late answer may still be delivered on a worker while the process ends.
std::mutex& catalogueMutexStorage() {
    static auto* mutex = new std::mutex();
    return *mutex;
}
std::condition_variable& lateAnswersChangedStorage() {
    static auto* changed = new std::condition_variable();
    return *changed;
}
std::mutex& catalogueMutex = catalogueMutexStorage();
std::condition_variable& lateAnswersChanged = lateAnswersChangedStorage();
std::vector<StoreCatalogue::Product> catalogueProducts;
int lateAnswersInFlight = 0;

}  // namespace

void StoreCatalogue::setProducts(std::vector<Product> products) {
    std::lock_guard lock(catalogueMutex);
    catalogueProducts = std::move(products);
}

std::optional<StoreCatalogue::Product> StoreCatalogue::product(std::int64_t identifier) {
    std::lock_guard lock(catalogueMutex);
    auto found = std::find_if(catalogueProducts.begin(), catalogueProducts.end(),
                              [identifier](const Product& product) { return product.identifier == identifier; });
    if (found == catalogueProducts.end()) return std::nullopt;
    return *found;
}

void StoreCatalogue::reset() { setProducts({}); }

void StoreCatalogue::waitForDueAnswers() {
    std::unique_lock lock(catalogueMutex);
    lateAnswersChanged.wait(lock, [] { return lateAnswersInFlight == 0; });
}

void StoreCatalogue::lateAnswerQueued() {
    std::lock_guard lock(catalogueMutex);
    ++lateAnswersInFlight;
}

void StoreCatalogue::lateAnswerDelivered() {
    // Told under the lock, so a waiter cannot return (and its process end) before this is done.
    std::lock_guard lock(catalogueMutex);
    --lateAnswersInFlight;
    lateAnswersChanged.notify_all();
}

}  // namespace platform
