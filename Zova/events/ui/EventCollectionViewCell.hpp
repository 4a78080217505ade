#pragma once
// The event row of the program activity lists and the event lists. For now only its two display
// rules, which the other event rows share: the title of an event kind and the colour of the
// learner's status.

#include <optional>
#include <string>

#include "Platform/ui/core/Color.hpp"
#include "Zova/events/data/NUVEventType.hpp"

namespace zova {

class EventCollectionViewCell {
public:
    // The localized kind: "VST.EVENT.TYPE.CLASSROOM.TITLE", "VST.EVENT.TYPE.VIRTUAL.TITLE",
    // "NUV.EVENT.TYPE.INSTORE", "NUV.EVENT.TYPE.CHALLENGE".
    static std::string localizedEventType(EventType type);
    // Registered and attending indigo, attended grey, invited "Azul", no show and incomplete
    // "StatusRed", the rest "BrownGrey"; none when the named colour is missing.
    static std::optional<platform::Color> eventStatusColor(EventStatus status);
};

}  // namespace zova
