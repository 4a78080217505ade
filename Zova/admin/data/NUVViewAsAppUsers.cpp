/*
 * Turns a search reply into a sorted page of learners and carries that page through a notification
 * as plain values. A page built from a reply is sorted once, on reading; toValue then writes the
 * learners in that order and fromValue rebuilds them in list order without sorting again. The
 * reply and the notification form are separate formats with their own field names, so each has its
 * own reader.
 */
#include "Zova/admin/data/NUVViewAsAppUsers.hpp"

#include <algorithm>
#include <tuple>

#include "Zova/foundation/NUVJSONFields.hpp"

namespace zova {

namespace {

// The field names of the notification form.
constexpr const char* UserFirstNameKey = "firstName";
constexpr const char* UserLastNameKey = "lastName";
constexpr const char* UserLearnerIDKey = "learnerID";
constexpr const char* UserCountryKey = "country";
// The back end's reply names this field "emailId", so a reply's dictionary can't be read with
// these keys.
constexpr const char* UserEmailKey = "email";
constexpr const char* UserActiveKey = "active";

// An absent text leaves its key out, which keeps "none" distinct from an empty string in the
// dictionary.
void setIfPresent(platform::Dictionary& out, const char* key, const std::optional<std::string>& text) {
    if (text) out.set(key, *text);
}

}  // namespace

std::shared_ptr<NUVViewAsAppUsers> NUVViewAsAppUsers::initWithData(const platform::Dictionary& reply) {
    auto page = std::make_shared<NUVViewAsAppUsers>();
    if (auto learners = NUVJSONFields(reply).dictionaries("learners")) {
        for (const platform::Dictionary* data : *learners) {
            NUVJSONFields in(*data);
            NUVViewAsAppUser user;
            user.firstName = in.text("firstName");
            user.lastName = in.text("lastName");
            user.country = in.text("country");
            user.email = in.text("emailId");
            user.learnerID = in.integer("learnerID");
            user.active = in.flag("active");
            page->learners_.push_back(std::move(user));
        }
    }
    page->sortLearners();
    return page;
}

// An absent field sorts before any present one, so learners without a last name come first. Texts
// compare by character code: "Baker" comes before "adams". Learners equal in all three fields keep
// the reply's order.
void NUVViewAsAppUsers::sortLearners() {
    std::stable_sort(learners_.begin(), learners_.end(), [](const NUVViewAsAppUser& a, const NUVViewAsAppUser& b) {
        return std::tie(a.lastName, a.firstName, a.email) < std::tie(b.lastName, b.firstName, b.email);
    });
}

std::vector<NUVViewAsAppUser> NUVViewAsAppUsers::viewAsActiveUsers() const {
    std::vector<NUVViewAsAppUser> active;
    std::copy_if(learners_.begin(), learners_.end(), std::back_inserter(active),
                 [](const NUVViewAsAppUser& user) { return user.isActive(); });
    return active;
}

platform::Value NUVViewAsAppUsers::toValue() const {
    platform::Array list;
    for (const NUVViewAsAppUser& user : learners_) {
        platform::Dictionary entry;
        setIfPresent(entry, UserFirstNameKey, user.firstName);
        setIfPresent(entry, UserLastNameKey, user.lastName);
        // A learner without an ID still travels with the page; NUVViewAsSwitch::viewAs answers
        // Unchanged when such a learner is picked.
        if (user.learnerID) entry.set(UserLearnerIDKey, *user.learnerID);
        setIfPresent(entry, UserCountryKey, user.country);
        setIfPresent(entry, UserEmailKey, user.email);
        entry.set(UserActiveKey, user.active);
        list.push_back(std::move(entry));
    }
    return platform::Value(std::move(list));
}

// The result is never null: a value that is no list gives an empty page, and elements that are no
// dictionaries are skipped.
std::shared_ptr<NUVViewAsAppUsers> NUVViewAsAppUsers::fromValue(const platform::Value& value) {
    auto page = std::make_shared<NUVViewAsAppUsers>();
    const platform::Array* list = value.array();
    if (!list) return page;
    for (const platform::Value& element : *list) {
        const platform::Dictionary* data = element.dictionary();
        if (!data) continue;
        NUVJSONFields in(*data);
        NUVViewAsAppUser user;
        user.firstName = in.text(UserFirstNameKey);
        user.lastName = in.text(UserLastNameKey);
        user.learnerID = in.integer(UserLearnerIDKey);
        user.country = in.text(UserCountryKey);
        user.email = in.text(UserEmailKey);
        user.active = in.flag(UserActiveKey);
        page->learners_.push_back(std::move(user));
    }
    return page;
}

}  // namespace zova
