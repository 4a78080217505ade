#include "Platform/storefront/StoreCatalogue.hpp"

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace platform {

namespace {

std::mutex catalogueMutex;
std::condition_variable lateAnswersChanged;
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
    {
        std::lock_guard lock(catalogueMutex);
        --lateAnswersInFlight;
    }
    lateAnswersChanged.notify_all();
}

}  // namespace platform
