#include "Zova/events/ui/EventCollectionViewCell.hpp"

#include "Platform/ui/core/SystemColor.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

std::string EventCollectionViewCell::localizedEventType(EventType type) {
    const char* key = "VST.EVENT.TYPE.CLASSROOM.TITLE";
    switch (type) {
        case EventType::Classroom: break;
        case EventType::Virtual: key = "VST.EVENT.TYPE.VIRTUAL.TITLE"; break;
        case EventType::InStore: key = "NUV.EVENT.TYPE.INSTORE"; break;
        case EventType::Challenge: key = "NUV.EVENT.TYPE.CHALLENGE"; break;
    }
    return NUVLocalization::sharedLocalizer().localizedValueForKey(key);
}

std::optional<platform::Color> EventCollectionViewCell::eventStatusColor(EventStatus status) {
    switch (status) {
        case EventStatus::Registered:
        case EventStatus::Attending: return platform::SystemColor::systemIndigo();
        case EventStatus::Attended: return platform::SystemColor::systemGray5();
        case EventStatus::Invited: return platform::Color::named("Azul");
        case EventStatus::NoShow:
        case EventStatus::Incomplete: return platform::Color::named("StatusRed");
        case EventStatus::Canceled:
        case EventStatus::Waitlisted:
        case EventStatus::Declined: break;
    }
    return platform::Color::named("BrownGrey");
}

}  // namespace zova
