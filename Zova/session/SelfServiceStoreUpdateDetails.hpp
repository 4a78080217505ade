#pragma once
// The state of the learner's latest self-service request to change or remove a store.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Platform/foundation/KeyedArchive.hpp"

namespace zova {

enum StoreUpdateStatus : std::int64_t {
    StoreUpdateStatusPending = 0,
    StoreUpdateStatusFailed = 1,
    StoreUpdateStatusSucceeded = 2,
};

struct SelfServiceStoreUpdateDetails : platform::Archivable {
    static constexpr const char* ArchiveClassName = "SelfServiceStoreUpdateDetails";
    // A stored format: three letters s.
    static constexpr const char* MessageArchiveKey = "messsage";

    std::int64_t status = StoreUpdateStatusPending;
    // 0 a change of store, 1 the removal of a store.
    std::int64_t updateType = 0;
    std::optional<std::string> message;
    bool processingStoreUpdate = false;

    [[nodiscard]] static std::shared_ptr<SelfServiceStoreUpdateDetails> initWithDetails(const platform::Dictionary& details);

    [[nodiscard]] static std::shared_ptr<SelfServiceStoreUpdateDetails> initWithCoder(const platform::KeyedUnarchiver& coder);
    std::string archiveClassName() const override { return ArchiveClassName; }
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
};

}  // namespace zova
