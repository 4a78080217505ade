/*
 * Fills a feedback category from the server's dictionary or from an archive, and writes it to an
 * archive. The key texts differ from the field names and are shared by all three methods, so
 * renaming a field must leave them alone or older archives lose that value.
 */
#include "Zova/session/NUVFeedbackCategory.hpp"

#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/session/internal/ArchiveFields.hpp"

namespace zova {

std::shared_ptr<NUVFeedbackCategory> NUVFeedbackCategory::initWithData(const platform::Dictionary& data) {
    auto category = std::make_shared<NUVFeedbackCategory>();
    NUVJSONFields in(data);
    in.update("title", category->localizedTitle);
    in.update("placeholderText", category->localizedPlaceholderText);
    in.update("supportCategoryID", category->feedbackCategoryID);
    return category;
}

std::shared_ptr<NUVFeedbackCategory> NUVFeedbackCategory::initWithCoder(const platform::KeyedUnarchiver& coder) {
    auto category = std::make_shared<NUVFeedbackCategory>();
    category->localizedTitle = coder.text("title");
    category->localizedPlaceholderText = coder.text("placeholderText");
    // Read as a general value, since asking for an integer or a text would fix the identifier to
    // one type.
    category->feedbackCategoryID = detail::decodeValue(coder, "supportCategoryID");
    return category;
}

void NUVFeedbackCategory::encodeWithCoder(platform::KeyedArchiver& coder) const {
    detail::encodeOptional(coder, "title", localizedTitle);
    detail::encodeOptional(coder, "placeholderText", localizedPlaceholderText);
    detail::encodeOptional(coder, "supportCategoryID", feedbackCategoryID);
}

}  // namespace zova
