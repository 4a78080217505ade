/*
 * Decides from stored flags, the linked event's status and the course's remaining work whether a
 * session's post resource is active and whether the session is completed.
 */
#include "Zova/events/data/NUVTrainingSession.hpp"

#include "Zova/events/data/NUVEventType.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"

namespace zova {

bool NUVTrainingSession::isPostResourceActive() const {
    bool base = postResourceActive().value_or(false);
    auto owner = event();
    return owner && base && eventtype::isPostWorkStatus(eventtype::statusOf(owner->status()));
}

bool NUVTrainingSession::isSessionCompleted() const {
    // When there is a course, it alone decides; an unset completion flag counts as not completed.
    if (auto taught = course()) {
        if (!taught->isCompleted().value_or(false)) return false;
        if (taught->hasPreWorkToDo()) return false;
        return !taught->hasPostWorkToDo();
    }
    auto owner = event();
    return owner && eventtype::statusOf(owner->status()) == EventStatus::Attended;
}

}  // namespace zova
