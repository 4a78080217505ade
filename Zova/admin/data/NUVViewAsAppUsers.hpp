#pragma once
// One page of the view-as search, sorted by last name, then first name, then e-mail. A
// notification carries the page as a list of dictionaries (toValue); the search screens turn it
// back with fromValue.

#include <memory>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Zova/session/NUVViewAsAppUser.hpp"

namespace zova {

class NUVViewAsAppUsers {
public:
    // The reply's "learners" (none: an empty page); elements that are no objects are left out.
    [[nodiscard]] static std::shared_ptr<NUVViewAsAppUsers> initWithData(const platform::Dictionary& reply);

    const std::vector<NUVViewAsAppUser>& learners() const { return learners_; }
    std::vector<NUVViewAsAppUser> viewAsUsers() const { return learners_; }
    // The active ones, in the same order.
    std::vector<NUVViewAsAppUser> viewAsActiveUsers() const;

    platform::Value toValue() const;
    [[nodiscard]] static std::shared_ptr<NUVViewAsAppUsers> fromValue(const platform::Value& value);

private:
    void sortLearners();

    std::vector<NUVViewAsAppUser> learners_;
};

}  // namespace zova
