/*
 * Maps the sort orders from raw values and on to display text. The sheet's rows and the header's
 * sentence share one path: sortTitle looks up the key's localized name, and sortedByText puts that
 * name into a localized format through formatted.
 */
#include "Zova/events/ui/allevents/EventSortByType.hpp"

#include "Zova/localization/NUVLocalization.hpp"

namespace zova::eventsort {

std::optional<EventSortByType> fromRawValue(int raw) {
    if (raw < 0 || raw > 5) return std::nullopt;
    return static_cast<EventSortByType>(raw);
}

std::string sortTitle(EventSortByType order) {
    const char* keys[] = {DateTitleKey, TitleTitleKey, EventTypeTitleKey};
    // The modulo folds a descending order onto its key: EventTitleDescending is 4, 4 % 3 = 1,
    // which picks TitleTitleKey. The array must therefore keep the enum's order.
    return NUVLocalization::sharedLocalizer().localizedValueForKey(keys[rawValue(order) % 3]);
}

std::string formatted(const std::string& format, const std::string& argument) {
    // Just one slot is filled, the first one found, with the positional form tried first. A format
    // with neither slot comes back unchanged.
    for (const char* slot : {"%1$@", "%@"}) {
        if (auto at = format.find(slot); at != std::string::npos)
            return format.substr(0, at) + argument + format.substr(at + std::char_traits<char>::length(slot));
    }
    return format;
}

std::string sortedByText(EventSortByType order) {
    return formatted(NUVLocalization::sharedLocalizer().localizedValueForKey(SortedByKey), sortTitle(order));
}

const char* name(EventSortByType order) {
    switch (order) {
        case EventSortByType::EventDateAscending: return "EventDateAscending";
        case EventSortByType::EventTitleAscending: return "EventTitleAscending";
        case EventSortByType::EventTypeAscending: return "EventTypeAscending";
        case EventSortByType::EventDateDescending: return "EventDateDescending";
        case EventSortByType::EventTitleDescending: return "EventTitleDescending";
        case EventSortByType::EventTypeDescending: return "EventTypeDescending";
    }
    return "EventDateAscending";
}

}  // namespace zova::eventsort
