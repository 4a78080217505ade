#pragma once
// The definition of one badge, shared by every learner of the device (at most one per badge ID),
// and the badge import: the back end's definitions with the learner's earned badges.
//
// A definition's attributes marked "refreshed" change only when the back end's
// "modifiedTimestamp" grows; title, description, sort order and the profile flag follow every
// import. Deleting a definition deletes the learners' records of it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/store/ManagedObject.hpp"

namespace platform {
class ManagedObjectContext;
class ManagedObjectModelBuilder;
}  // namespace platform

namespace zova {

class NUVAchievementBadgeUserData;
class NUVPersistentStore;

class NUVAchievementBadgeMetaData : public platform::ManagedObject {
    STORE_ENTITY(NUVAchievementBadgeMetaData, platform::ManagedObject)
    // Set on insert.
    STORE_ATTRIBUTE(Integer, badgeID, setBadgeID)
    STORE_ATTRIBUTE(Text, badgeType, setBadgeType)
    STORE_ATTRIBUTE(Text, title, setTitle)
    STORE_ATTRIBUTE(Text, desc, setDesc)
    STORE_ATTRIBUTE(Integer, sortOrder, setSortOrder)
    STORE_ATTRIBUTE(Boolean, profileBadge, setProfileBadge)
    // Refreshed.
    STORE_ATTRIBUTE(Integer, modifiedTimestamp, setModifiedTimestamp)
    STORE_ATTRIBUTE(Boolean, repeatable, setRepeatable)
    // Percent-encoded; a profile badge's is its profile image, on every import.
    STORE_ATTRIBUTE(Text, badgeImageURL, setBadgeImageURL)
    STORE_ATTRIBUTE(Text, badgeDensalImageURL, setBadgeDensalImageURL)
    STORE_ATTRIBUTE(Text, profileImageURL, setProfileImageURL)
    STORE_ATTRIBUTE(Text, programBadgeImageURL, setProgramBadgeImageURL)
    STORE_ATTRIBUTE(Boolean, regionalBadge, setRegionalBadge)
    STORE_ATTRIBUTE(Boolean, systemBadge, setSystemBadge)
    STORE_ATTRIBUTE(Boolean, customBadge, setCustomBadge)
    STORE_ATTRIBUTE(Integer, supersedesID, setSupersedesID)
    STORE_ATTRIBUTE(Boolean, isProgramBadge, setIsProgramBadge)
    STORE_ATTRIBUTE(Integer, badgeCategoryID, setBadgeCategoryID)
    STORE_ATTRIBUTE(Boolean, invisible, setInvisible)
    STORE_ATTRIBUTE(Text, backgroundColor, setBackgroundColor)
    STORE_ATTRIBUTE(Text, textColor, setTextColor)
    STORE_TO_MANY(NUVAchievementBadgeUserData, userData, "metaData", Cascade)

public:
    using Context = std::shared_ptr<platform::ManagedObjectContext>;
    using Errors = std::vector<platform::Error>;

    // On the context's queue, later: asks the applicable badge IDs once (NUVLearnBadgeIDs), then
    // for each definition in order inserts or updates it and the signed-in learner's record of it
    // (the learner badges list decides the earned state), deletes the badge's image files when it
    // was refreshed or retitled, saves when a definition was inserted or refreshed, and calls back
    // there. A definition without "badgeId" names no badge and is skipped; a duplicate gives
    // "There can exactly be 0 or 1 badge for type (%@)" and the import goes on. Stops at once
    // when nobody is signed in.
    static void updateAchievementsBadges(platform::Array definitions, platform::Array learnerBadges,
                                         const Context& context, NUVPersistentStore& store,
                                         std::function<void(const Errors& errors)> completion);
    // Every definition (and with it every learner record), on the context's queue later; nothing saved.
    static void removeAllAchievementsBadges(const Context& context, std::function<void()> success,
                                            std::function<void(const platform::Error& error)> failure);
};

// The achievement entities: the history (HistoryConfig), the badge definitions and the learners'
// badge records (CommonConfig).
[[nodiscard]] bool registerAchievementEntities(platform::ManagedObjectModelBuilder& builder);

}  // namespace zova
