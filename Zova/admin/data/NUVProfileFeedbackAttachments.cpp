/*
 * Holds the working list of attachment entries in memory and a committed copy in the user
 * defaults. Both public attach methods go through attach, which enforces the limit; commit
 * overwrites the stored copy and rollback reloads from it. The screenshot's picture is held apart
 * from the list and is not part of the committed copy.
 */
#include "Zova/admin/data/NUVProfileFeedbackAttachments.hpp"

#include <algorithm>

#include "Platform/foundation/TextTemplate.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

// The key is shared by the whole app, so the end of any list removes the stored copy, whichever
// list committed it.
NUVProfileFeedbackAttachments::~NUVProfileFeedbackAttachments() {
    attachments_.clear();
    auto& defaults = platform::UserDefaults::standard();
    (void)defaults.remove(AttachmentsKey);
    (void)defaults.synchronize();
}

platform::Error NUVProfileFeedbackAttachments::limitError() {
    std::string format = NUVLocalization::sharedLocalizer().localizedStringForKey(LimitMessageKey);
    return NUVErrorAdditions::errorWithCode(
        9000, platform::TextTemplate::fillInteger(format, static_cast<long long>(MaximumAttachments)));
}

bool NUVProfileFeedbackAttachments::attach(const std::string& entry, platform::Error* error) {
    // The fourth entry is accepted at a count of 3, the fifth refused at 4. Duplicates are not
    // looked for, so an entry attached twice takes two places. The error is written only on
    // refusal, and the pointer may be null.
    if (attachments_.size() >= MaximumAttachments) {
        if (error) *error = limitError();
        return false;
    }
    attachments_.push_back(entry);
    return true;
}

bool NUVProfileFeedbackAttachments::attachAppScreenShotError(platform::Error* error) {
    return attach(AppScreenShotEntry, error);
}

bool NUVProfileFeedbackAttachments::attachPhotoWithLocalIdentifier(const std::string& identifier,
                                                                   platform::Error* error) {
    return attach(identifier, error);
}

void NUVProfileFeedbackAttachments::removeAppScreenShot() { removeAttachmentWithLocalIdentifier(AppScreenShotEntry); }

bool NUVProfileFeedbackAttachments::isAppScreenShotAttached() const {
    return containsAttachmentWithLocalIdentifier(AppScreenShotEntry);
}

void NUVProfileFeedbackAttachments::removeAttachmentWithLocalIdentifier(const std::string& identifier) {
    // Removes every occurrence, so an entry attached twice is gone after one call; an unknown
    // identifier changes nothing.
    std::erase(attachments_, identifier);
}

bool NUVProfileFeedbackAttachments::containsAttachmentWithLocalIdentifier(const std::string& identifier) const {
    return std::find(attachments_.begin(), attachments_.end(), identifier) != attachments_.end();
}

void NUVProfileFeedbackAttachments::commit() {
    platform::Array list(attachments_.begin(), attachments_.end());
    auto& defaults = platform::UserDefaults::standard();
    (void)defaults.set(AttachmentsKey, platform::Value(std::move(list)));
    (void)defaults.synchronize();
}

void NUVProfileFeedbackAttachments::rollback() {
    // Cleared before the read, so a missing or unusable stored value leaves an empty list. After
    // committing A and then attaching B, a rollback gives A alone.
    attachments_.clear();
    auto stored = platform::UserDefaults::standard().object(AttachmentsKey);
    const platform::Array* list = stored ? stored->array() : nullptr;
    if (!list) return;
    // Values that are not text are passed over; the others keep their stored order.
    for (const platform::Value& entry : *list)
        if (auto text = entry.textValue()) attachments_.push_back(*text);
}

}  // namespace zova
