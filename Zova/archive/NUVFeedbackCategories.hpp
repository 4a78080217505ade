#pragma once
// The support categories of every locale the back end offers, in display order per locale.

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/KeyedArchive.hpp"
#include "Zova/session/NUVFeedbackCategory.hpp"

namespace zova {

struct NUVFeedbackCategories : platform::Archivable {
    static constexpr const char* ArchiveClassName = "NUVFeedbackCategories";
    static constexpr const char* SupportCategoriesKey = "supportCategories";

    using CategoryList = std::vector<std::shared_ptr<const NUVFeedbackCategory>>;

    // Locale code, exactly as the reply spells it, to its categories.
    std::map<std::string, CategoryList> feedbackCategories;

    // Every key of the reply whose value is a list; elements that are no objects are left out.
    [[nodiscard]] static std::shared_ptr<NUVFeedbackCategories> initWithData(const platform::Dictionary& reply);

    [[nodiscard]] std::optional<CategoryList> allFeedbackCategoriesForLocale(const std::string& locale) const;
    std::size_t feedbackCategoriesCountForLocale(const std::string& locale) const;
    // Positions outside the locale's list give nothing.
    [[nodiscard]] std::optional<std::string> feedbackCategoryTitleAtIndex(std::size_t index, const std::string& locale) const;
    std::optional<std::string> feedbackCategoryPlaceholderTextAtIndex(std::size_t index,
                                                                      const std::string& locale) const;
    [[nodiscard]] std::shared_ptr<const NUVFeedbackCategory> feedbackCategoryAtIndex(std::size_t index,
                                                                       const std::string& locale) const;

    [[nodiscard]] static std::shared_ptr<NUVFeedbackCategories> initWithCoder(const platform::KeyedUnarchiver& coder);
    std::string archiveClassName() const override { return ArchiveClassName; }
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
};

}  // namespace zova
