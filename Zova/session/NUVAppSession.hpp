#pragma once
// Who is signed in and in which admin mode the app runs, as every subsystem asks it.
//
// The learner details and the two admin selections are held as snapshots: a record handed to the
// session is not changed any more, and every change replaces the record as a whole (the learner
// details through updateLearnerDetails), so readers on any thread never see a half-made change.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace zova {

struct NUVLearnerDetails;
struct NUVProfileStagingAudienceSelection;
struct NUVProfileViewAsSelection;

class NUVAppSession {
public:
    static NUVAppSession& sharedSession();

    // Nothing while nobody is signed in.
    std::shared_ptr<const NUVLearnerDetails> learnerDetails() const;
    void setLearnerDetails(std::shared_ptr<const NUVLearnerDetails> details);
    // Applies the change to a copy of the current record and makes the copy current; false (and
    // nothing called) without learner details. Changes run one at a time; the change must not
    // call updateLearnerDetails or setViewAsSelection itself.
    bool updateLearnerDetails(const std::function<void(NUVLearnerDetails&)>& change);
    // The learner ID of the learner details; nothing while nobody is signed in.
    std::optional<std::int64_t> learnerID() const;

    // Whether the learner signed in through the corporate sign-on (memory only).
    bool isCorpUser() const;
    void setCorpUser(bool corpUser);
    // Whether the sign-in used the account-authentication framework.
    bool isKeyloomLogin() const;
    void setIsKeyloomLogin(bool keyloomLogin);
    // The sign-on token of the sign-in in progress; memory only.
    std::optional<std::string> pdToken() const;
    void setPdToken(std::optional<std::string> token);

    std::shared_ptr<const NUVProfileStagingAudienceSelection> userSelectedAudiences() const;
    void setUserSelectedAudiences(std::shared_ptr<const NUVProfileStagingAudienceSelection> selection);
    // Switches view-as on or off in the learner details first (dropping their achievement details
    // whenever it touches them), then keeps the selection.
    std::shared_ptr<const NUVProfileViewAsSelection> viewAsSelection() const;
    void setViewAsSelection(std::shared_ptr<const NUVProfileViewAsSelection> selection);

    bool isStagingOn() const;
    bool isViewAsMode() const;
    bool isInAdminMode() const { return isStagingOn() || isViewAsMode(); }

private:
    NUVAppSession() = default;

    // Serialises the read-change-publish sequences; never held while mutex_ is wanted by a change.
    std::mutex changeMutex_;
    mutable std::mutex mutex_;
    std::shared_ptr<const NUVLearnerDetails> learnerDetails_;
    std::shared_ptr<const NUVProfileStagingAudienceSelection> userSelectedAudiences_;
    std::shared_ptr<const NUVProfileViewAsSelection> viewAsSelection_;
    std::optional<std::string> pdToken_;
    bool corpUser_ = false;
    bool keyloomLogin_ = false;
};

}  // namespace zova
