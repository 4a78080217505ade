#include "Zova/session/SelfServiceStoreUpdateDetails.hpp"

#include "Zova/session/internal/RecordFields.hpp"

namespace zova {

namespace {

[[maybe_unused]] const bool registered =
    (platform::KeyedArchive::registerClass(
         SelfServiceStoreUpdateDetails::ArchiveClassName,
         [](platform::KeyedUnarchiver& coder) -> std::shared_ptr<platform::Archivable> {
             return SelfServiceStoreUpdateDetails::initWithCoder(coder);
         }),
     true);

}  // namespace

std::shared_ptr<SelfServiceStoreUpdateDetails> SelfServiceStoreUpdateDetails::initWithDetails(
    const platform::Dictionary& details) {
    auto update = std::make_shared<SelfServiceStoreUpdateDetails>();
    if (const platform::Value* status = details.find("status")) {
        auto text = status->textValue();
        update->status = text == "SUCCESS"  ? StoreUpdateStatusSucceeded
                         : text == "FAILED" ? StoreUpdateStatusFailed
                                            : StoreUpdateStatusPending;
    }
    detail::readText(details, "message", update->message);
    // A null or a value that is no text is no request type and keeps the default.
    if (const platform::Value* type = detail::presentValue(details, "requestType"); type && type->text())
        update->updateType = *type->text() == "CHANGE_STORE" ? 0 : 1;
    detail::readFlag(details, "processingStoreUpdate", update->processingStoreUpdate);
    return update;
}

std::shared_ptr<SelfServiceStoreUpdateDetails> SelfServiceStoreUpdateDetails::initWithCoder(
    const platform::KeyedUnarchiver& coder) {
    auto update = std::make_shared<SelfServiceStoreUpdateDetails>();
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
