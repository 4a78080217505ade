/*
 * Converts a raw integer to a section of the all-events list, and a section to its localized
 * title, its empty-state text or a fixed English name. Both text lookups ask the shared localizer
 * on each call, while name() bypasses it.
 */
#include "Zova/events/ui/allevents/EventFilter.hpp"

#include "Zova/localization/NUVLocalization.hpp"

namespace zova::eventfilter {

std::optional<EventFilter> fromRawValue(int raw) {
    // The bound must stay at the highest enum value, Past: 3 then gives none instead of a filter
    // that no case names.
    if (raw < 0 || raw > 2) return std::nullopt;
    return static_cast<EventFilter>(raw);
}

std::string title(EventFilter filter) {
    const char* key = filter == EventFilter::Invited ? InvitedTitleKey : filter == EventFilter::Active ? ActiveTitleKey : PastTitleKey;
    return NUVLocalization::sharedLocalizer().localizedValueForKey(key);
}

std::string emptyDescription(EventFilter filter) {
    const char* key = filter == EventFilter::Invited ? InvitedEmptyKey : filter == EventFilter::Active ? ActiveEmptyKey : PastEmptyKey;
    return NUVLocalization::sharedLocalizer().localizedValueForKey(key);
}

const char* name(EventFilter filter) {
    switch (filter) {
        case EventFilter::Invited: return "Invited";
        case EventFilter::Active: return "Active";
        case EventFilter::Past: return "Past";
    }
    return "Invited";
}

}  // namespace zova::eventfilter
