#pragma once
// The texts a learner searched for, offered again as recent searches: one record per learner and
// text (compared exactly: case and white space count), dated by its latest search.
//
// The operations work asynchronously on the given context's queue and answer there; they never
// save (the caller does). Without a signed-in learner, on a failed fetch, or when a learner
// already has two records of one text, they report the error to the failure callback and change
// nothing. Callbacks may be empty.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/store/ManagedObject.hpp"

namespace platform {
class ManagedObjectContext;
class ManagedObjectModelBuilder;
}  // namespace platform

namespace zova {

class NUVSearchedUserData : public platform::ManagedObject {
    STORE_ENTITY(NUVSearchedUserData, platform::ManagedObject)
    STORE_ATTRIBUTE(Integer, learnerID, setLearnerID)
    STORE_ATTRIBUTE(Text, textSearched, setTextSearched)
    STORE_ATTRIBUTE(Date, dateSearched, setDateSearched)

public:
    using Context = std::shared_ptr<platform::ManagedObjectContext>;
    using FailureBlock = std::function<void(const platform::Error&)>;

    // Stores the text for the signed-in learner (or finds its record) and dates it now; success
    // gets the text.
    static void createSearchedData(const std::string& text, const Context& context,
                                   std::function<void(const std::string&)> success, FailureBlock failure);
    // Deletes every record of the signed-in learner.
    static void clearSearchedDataUsingManagedObjectContext(const Context& context, std::function<void()> success,
                                                           FailureBlock failure);
    // The signed-in learner's texts, newest first, empty texts left out.
    static void searchedDataUsingManagedObjectContext(const Context& context,
                                                      std::function<void(const std::vector<std::string>&)> success,
                                                      FailureBlock failure);
};

// The searched texts (NUVSearchedUserData), in HistoryConfig.
[[nodiscard]] bool registerLearnerSearchEntities(platform::ManagedObjectModelBuilder& builder);

}  // namespace zova
