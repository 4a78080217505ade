/*
 * Builds an address from JSON or from a keyed archive, and writes it to an archive. All three
 * paths walk the one list in eachField, so a field added there is read and written everywhere.
 */
#include "Zova/session/NUVAddress.hpp"

#include <utility>

#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/session/internal/ArchiveFields.hpp"

namespace zova {

namespace {

// Address is deduced, so the same list hands out writable fields to the two readers and const ones
// to encodeWithCoder. Renaming a key here changes the JSON and the archive form together.
template <class Address, class Visit>
void eachField(Address& address, Visit visit) {
    visit("fullAddress", address.fullAddress);
    visit("addressLine1", address.addressLine1);
    visit("addressLine2", address.addressLine2);
    visit("city", address.city);
    visit("stateCode", address.stateCode);
    visit("postalCode", address.postalCode);
    visit("countryCode", address.countryCode);
}

}  // namespace

std::shared_ptr<NUVAddress> NUVAddress::initWithData(const platform::Dictionary& data) {
    auto address = std::make_shared<NUVAddress>();
    NUVJSONFields in(data);
    eachField(*address, [&](const char* key, std::optional<std::string>& field) { in.update(key, field); });
    return address;
}

std::shared_ptr<NUVAddress> NUVAddress::initWithCoder(const platform::KeyedUnarchiver& coder) {
    auto address = std::make_shared<NUVAddress>();
    eachField(*address, [&](const char* key, std::optional<std::string>& field) { field = coder.text(key); });
    return address;
}

void NUVAddress::encodeWithCoder(platform::KeyedArchiver& coder) const {
    eachField(*this, [&](const char* key, const std::optional<std::string>& field) {
        detail::encodeOptional(coder, key, field);
    });
}

}  // namespace zova
