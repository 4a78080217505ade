/*
 * Translates the server's status and request type texts into the small integers the record holds,
 * and archives those integers rather than the texts. Archived numbers are read back without
 * translation, so their meaning has to stay the same between versions of the app.
 */
#include "Zova/session/SelfServiceStoreUpdateDetails.hpp"

#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/session/internal/ArchiveFields.hpp"

namespace zova {

// Any request type text other than the exact "CHANGE_STORE" counts as a removal, 1.
std::shared_ptr<SelfServiceStoreUpdateDetails> SelfServiceStoreUpdateDetails::initWithDetails(
    const platform::Dictionary& details) {
    auto update = std::make_shared<SelfServiceStoreUpdateDetails>();
    NUVJSONFields in(details);
    if (in.containsKey("status")) {
        auto text = in.text("status");
        // The match is exact and case-sensitive. Other text, such as "success", and a status that
        // is no text both give pending.
        update->status = text == "SUCCESS"  ? StoreUpdateStatusSucceeded
                         : text == "FAILED" ? StoreUpdateStatusFailed
                                            : StoreUpdateStatusPending;
    }
    in.update("message", update->message);
    // A null or a value that is no text is no request type and keeps the default.
    if (auto type = in.text("requestType")) update->updateType = *type == "CHANGE_STORE" ? 0 : 1;
    in.update("processingStoreUpdate", update->processingStoreUpdate);
    return update;
}

std::shared_ptr<SelfServiceStoreUpdateDetails> SelfServiceStoreUpdateDetails::initWithCoder(
    const platform::KeyedUnarchiver& coder) {
    auto update = std::make_shared<SelfServiceStoreUpdateDetails>();
    // The stored number is taken as it is; only a missing one falls back to pending.
    update->status = coder.integer("status").value_or(StoreUpdateStatusPending);
    update->updateType = coder.integer("updateType").value_or(0);
    update->message = coder.text(MessageArchiveKey);
    update->processingStoreUpdate = coder.boolean("processingStoreUpdate").value_or(false);
    return update;
}

void SelfServiceStoreUpdateDetails::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encode("status", status);
    coder.encode("updateType", updateType);
    detail::encodeOptional(coder, MessageArchiveKey, message);
    coder.encode("processingStoreUpdate", processingStoreUpdate);
}

}  // namespace zova
