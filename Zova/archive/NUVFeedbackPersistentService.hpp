#pragma once
// Feedback cases not yet sent: D/Users/FeedbackSubmitions/<learner ID>/<case ID>/, each with
// "Params.plist" and the attachments as half-size JPEG files.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Platform/foundation/Value.hpp"
#include "Zova/store/NUVPersistentService.hpp"

namespace platform {
class Image;
}

namespace zova {

class NUVFeedbackPersistentService : public NUVPersistentService {
public:
    static constexpr const char* ParamsFileName = "Params.plist";
    static constexpr const char* CaseIDKey = "caseID";

    using Attachments = std::map<std::string, std::shared_ptr<const platform::Image>>;

    // Created with its parents; nothing without a signed-in learner or for a case ID that is not
    // one plain folder name.
    static Path feedbackCaseFolderPath(const std::string& caseID);
    static Path paramsFilePathForCase(const std::string& caseID);
    // Nothing for a file name that is not one plain name.
    static Path imageFilePathForCase(const std::string& caseID, const std::string& fileName);
    // The attachment file name: the key with every "/" replaced by "-", and ".JPG".
    static std::string attachmentFileName(const std::string& key);
    // Writes the parameters (their "caseID" names the folder) and every attachment scaled to half
    // its width and height as JPEG at quality 0.5. Nothing is reported.
    static void saveFeedbackParams(const platform::Dictionary& parameters, const Attachments& attachments);
    // Failures are ignored.
    static void deleteFeedbackCaseID(const std::string& caseID);
};

}  // namespace zova
