#pragma once
// The view-as switches as the search and profile screens run them, up to the notification the
// app shell answers with its clear-and-reload (ModeSwitchedNotification); the screens' own part
// (dismissing, alerts) stays theirs. The mapping calls and the save go in this order:
//
// - start (view-as off): the server mapping for the learner; on success the working selection is
//   switched on, the learner added to the recents, the selection saved (the session now acts as
//   the learner) and the notification posted with true, whatever the save gave;
// - switch (view-as on, another learner): the old mapping ended (its failure ignored), then as
//   start; a failed new mapping leaves view-as on the old learner;
// - stop: the mapping ended (its failure ignored), the stored selection saved with view-as off
//   (its learner kept) and the notification posted with false;
// - sign-out: the stored selection saved with view-as off and no learner, so the logout request
//   goes out as the administrator.

#include <functional>
#include <memory>
#include <optional>

#include "Platform/foundation/Error.hpp"
#include "Zova/session/NUVViewAsAppUser.hpp"

namespace zova {

struct NUVProfileViewAsSelection;

class NUVViewAsSwitch {
public:
    enum class Result {
        Switched,   // saved and announced
        Unchanged,  // the learner already viewed, or none picked: the screen just closes
        Failed,     // the mapping was refused: the screen shows its alert, nothing changed
    };
    using Completion = std::function<void(Result result, const std::optional<platform::Error>& error)>;

    // The working selection is the screen's own copy (of the stored one, or new); the learner the
    // one picked.
    static void viewAs(std::shared_ptr<NUVProfileViewAsSelection> working, const NUVViewAsAppUser& learner,
                       Completion completion);
    // The completion gets Unchanged when nothing was stored.
    static void stopViewing(Completion completion);
    static void leaveViewAsForSignOut();
};

}  // namespace zova
