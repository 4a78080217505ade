/*
 * Turns the back end's reply into a map from locale to categories, answers lookups by locale and
 * position, and stores the map in a keyed archive. Both the reply and the archive fill
 * feedbackCategories, which the lookups only read. The title and placeholder lookups go through
 * feedbackCategoryAtIndex, so the bounds check stands in one place.
 */
#include "Zova/archive/NUVFeedbackCategories.hpp"

namespace zova {

std::shared_ptr<NUVFeedbackCategories> NUVFeedbackCategories::initWithData(const platform::Dictionary& reply) {
    auto categories = std::make_shared<NUVFeedbackCategories>();
    for (const auto& [locale, list] : reply) {
        const platform::Array* elements = list.array();
        // A key whose value is no list leaves its locale out of the map, so that locale later
        // reads as unknown rather than empty.
        if (!elements) continue;
        CategoryList made;
        for (const platform::Value& element : *elements)
            if (const platform::Dictionary* data = element.dictionary())
                made.push_back(NUVFeedbackCategory::initWithData(*data));
        // Stored even when no element was an object: the full lookup then gives an empty list, not
        // nullopt, while the count is 0 in both cases.
        categories->feedbackCategories[locale] = std::move(made);
    }
    return categories;
}

std::optional<NUVFeedbackCategories::CategoryList> NUVFeedbackCategories::allFeedbackCategoriesForLocale(
    const std::string& locale) const {
    auto found = feedbackCategories.find(locale);
    if (found == feedbackCategories.end()) return std::nullopt;
    return found->second;
}

std::size_t NUVFeedbackCategories::feedbackCategoriesCountForLocale(const std::string& locale) const {
    auto found = feedbackCategories.find(locale);
    return found == feedbackCategories.end() ? 0 : found->second.size();
}

std::shared_ptr<const NUVFeedbackCategory> NUVFeedbackCategories::feedbackCategoryAtIndex(
    std::size_t index, const std::string& locale) const {
    auto found = feedbackCategories.find(locale);
    // With three categories, index 2 gives the last one and index 3 gives null.
    if (found == feedbackCategories.end() || index >= found->second.size()) return nullptr;
    return found->second[index];
}

std::optional<std::string> NUVFeedbackCategories::feedbackCategoryTitleAtIndex(std::size_t index,
                                                                               const std::string& locale) const {
    auto category = feedbackCategoryAtIndex(index, locale);
    return category ? category->localizedTitle : std::nullopt;
}

std::optional<std::string> NUVFeedbackCategories::feedbackCategoryPlaceholderTextAtIndex(
    std::size_t index, const std::string& locale) const {
    auto category = feedbackCategoryAtIndex(index, locale);
    return category ? category->localizedPlaceholderText : std::nullopt;
}

// The map is one nested table of the archive: locale code -> list of category objects.
std::shared_ptr<NUVFeedbackCategories> NUVFeedbackCategories::initWithCoder(const platform::KeyedUnarchiver& coder) {
    const platform::Value* map = coder.value(SupportCategoriesKey);
    // An absent or mistyped table gives null, but an empty one gives an object without locales.
    if (!map || !map->dictionary()) return nullptr;
    auto categories = std::make_shared<NUVFeedbackCategories>();
    // The nested table gets an unarchiver of its own, so that locale codes can serve as its keys.
    platform::KeyedUnarchiver locales(*map->dictionary());
    for (const auto& entry : *map->dictionary()) {
        auto list = locales.decodeObjects<NUVFeedbackCategory>(entry.first);
        // A locale whose list does not decode is dropped and the others are still loaded.
        if (list) categories->feedbackCategories[entry.first] = CategoryList(list->begin(), list->end());
    }
    return categories;
}

void NUVFeedbackCategories::encodeWithCoder(platform::KeyedArchiver& coder) const {
    // Mirrors initWithCoder: the lists go into a separate archiver, and its fields become the one
    // value under SupportCategoriesKey.
    platform::KeyedArchiver locales;
    for (const auto& [locale, list] : feedbackCategories) locales.encodeObjects(locale, list);
    coder.encode(SupportCategoriesKey, locales.fields());
}

}  // namespace zova
