#pragma once
// One streak level, shared by every learner of the device: from which count it applies, its
// display texts' keys and its image. One record per level number.

#include <memory>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Platform/store/ManagedObject.hpp"

namespace platform {
class ManagedObjectContext;
}

namespace zova {

class NUVStreakLevel : public platform::ManagedObject {
    STORE_ENTITY(NUVStreakLevel, platform::ManagedObject)
    STORE_ATTRIBUTE(Integer, level, setLevel)
    STORE_ATTRIBUTE(Text, titleKey, setTitleKey)
    STORE_ATTRIBUTE(Text, messageKey, setMessageKey)
    STORE_ATTRIBUTE(Text, imageUri, setImageUri)

public:
    using Context = std::shared_ptr<platform::ManagedObjectContext>;
    using Levels = std::vector<std::shared_ptr<NUVStreakLevel>>;

    // On the context's queue: the record of the object's "level" (found, or inserted), filled and
    // appended to the results; an object without a numeric "level", or whose lookup fails, adds
    // nothing. Saves nothing: the caller saves once for the list.
    static void saveStreakLevels(const platform::Dictionary& level, const Context& context, Levels& results);
    // Numbers when numbers (booleans count), texts when texts, else cleared.
    void updateWithJSON(const platform::Dictionary& level);
};

}  // namespace zova
