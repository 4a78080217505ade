#pragma once
// A support category a learner reports an issue under, as the server describes it.

#include <memory>
#include <optional>
#include <string>

#include "Platform/foundation/KeyedArchive.hpp"

namespace zova {

struct NUVFeedbackCategory : platform::Archivable {
    static constexpr const char* ArchiveClassName = "NUVFeedbackCategory";

    // JSON and archive key "title".
    std::optional<std::string> localizedTitle;
    // JSON and archive key "placeholderText".
    std::optional<std::string> localizedPlaceholderText;
    // JSON and archive key "supportCategoryID": a number or a text, passed on as the server sent it.
    std::optional<platform::Value> feedbackCategoryID;

    [[nodiscard]] static std::shared_ptr<NUVFeedbackCategory> initWithData(const platform::Dictionary& data);

    [[nodiscard]] static std::shared_ptr<NUVFeedbackCategory> initWithCoder(const platform::KeyedUnarchiver& coder);
    std::string archiveClassName() const override { return ArchiveClassName; }
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
};

}  // namespace zova
