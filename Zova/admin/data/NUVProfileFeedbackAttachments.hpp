#pragma once
// The pictures of one issue report: up to four entries, each "AppScreenShot" (the report's
// screenshot) or a photo library local identifier, in the order attached. The committed copy is
// kept in the user defaults under AttachmentsKey, one for the whole app, so that a picker's
// cancel can go back to it; the list's end removes it. Main thread.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "Platform/foundation/Error.hpp"

namespace platform {
class Image;
}

namespace zova {

class NUVProfileFeedbackAttachments {
public:
    static constexpr const char* AttachmentsKey = "NUVFeedbackAttachmentKey";
    static constexpr const char* AppScreenShotEntry = "AppScreenShot";
    static constexpr std::size_t MaximumAttachments = 4;
    static constexpr const char* LimitMessageKey = "NUV.PROFILE.FEEDBACK.ATTACHMENT.MAXLIMIT.ALERT.MESSAGE.TITLE";

    NUVProfileFeedbackAttachments() = default;
    ~NUVProfileFeedbackAttachments();
    NUVProfileFeedbackAttachments(const NUVProfileFeedbackAttachments&) = delete;
    NUVProfileFeedbackAttachments& operator=(const NUVProfileFeedbackAttachments&) = delete;

    // Refused with the limit error (NUVDomain 9000, the looked-up limit text filled with 4) at
    // four entries or more.
    [[nodiscard]] bool attachAppScreenShotError(platform::Error* error);
    [[nodiscard]] bool attachPhotoWithLocalIdentifier(const std::string& identifier, platform::Error* error);
    // Removes the entry; the image stays.
    void removeAppScreenShot();
    bool isAppScreenShotAttached() const;
    void removeAttachmentWithLocalIdentifier(const std::string& identifier);
    bool containsAttachmentWithLocalIdentifier(const std::string& identifier) const;
    std::size_t attachmentCount() const { return attachments_.size(); }
    const std::vector<std::string>& allAttachments() const { return attachments_; }

    // Keeps the list as the committed copy.
    void commit();
    // Back to the committed copy (empty when there is none).
    void rollback();

    std::shared_ptr<const platform::Image> appScreenShot() const { return appScreenShot_; }
    void setAppScreenShot(std::shared_ptr<const platform::Image> image) { appScreenShot_ = std::move(image); }

    static platform::Error limitError();

private:
    bool attach(const std::string& entry, platform::Error* error);

    std::vector<std::string> attachments_;
    std::shared_ptr<const platform::Image> appScreenShot_;
};

}  // namespace zova
