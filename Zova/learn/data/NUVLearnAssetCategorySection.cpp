/*
 * Finds or inserts the one section of a title, and deletes the sections that a set of titles
 * leaves out. Both operations copy their arguments into a block queued on the context, so records
 * are read and changed on its queue alone. Neither saves, so the changes stay pending in the
 * context.
 */
#include "Zova/learn/data/NUVLearnAssetCategorySection.hpp"

#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/learn/data/NUVLearnAssetCategory.hpp"

namespace zova {

void NUVLearnAssetCategorySection::updateCategorySection(const std::optional<std::string>& title,
                                                         std::optional<std::int64_t> sortOrder, const Context& context,
                                                         std::function<void(const Section&, const Errors&)> completion) {
    // Without a context the completion is not called, so a caller that waits for it must pass one.
    if (!context) return;
    context->perform([title, sortOrder, context, completion = std::move(completion)] {
        using S = NUVLearnAssetCategorySection;
        Errors errors;
        auto finish = [&](const Section& section) {
            if (completion) completion(section, errors);
        };
        platform::Error error;
        // A missing title is matched as nil, so the untitled section is a single record too.
        auto found = title ? context->fetch<S>(platform::Fetch<S>(S::titleKey == *title), &error)
                           : context->fetch<S>(platform::Fetch<S>(platform::isNil(S::titleKey)), &error);
        if (!found) {
            errors.push_back(error);
            return finish(nullptr);
        }
        if (found->size() > 1) {
            errors.push_back(NUVErrorAdditions::errorWithCode(
                9000, "There can exactly be 0 or 1 category section for (" + title.value_or("(null)") + ")"));
            return finish(nullptr);
        }
        Section section = found->empty() ? context->insert<S>(&error) : found->front();
        if (!section) {
            errors.push_back(error);
            return finish(nullptr);
        }
        // Equal values are not written, so an unchanged section is not marked as modified.
        if (section->title() != title) section->setTitle(title);
        if (section->sectionSortOrder() != sortOrder) section->setSectionSortOrder(sortOrder);
        finish(section);
    });
}

void NUVLearnAssetCategorySection::removeSectionsExcluding(const std::set<std::string>& titles, const Context& context,
                                                           std::function<void()> completion) {
    if (!context) return;
    context->perform([titles, context, completion = std::move(completion)] {
        using S = NUVLearnAssetCategorySection;
        if (!titles.empty()) {
            if (auto sections = context->fetch<S>(platform::Fetch<S>())) {
                for (const auto& section : *sections) {
                    auto title = section->title();
                    // The set cannot name an untitled section, so that one goes whenever the set
                    // holds a title.
                    if (!title || !titles.count(*title)) context->deleteObject(section);
                }
            }
        }
        // Also reached when nothing was fetched or deleted, as the asset import's own completion
        // hangs on it.
        if (completion) completion();
    });
}

}  // namespace zova
