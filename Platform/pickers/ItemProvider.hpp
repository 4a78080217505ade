#pragma once
// What a picked asset's file is loaded through. It holds one file of one content type; loading a
// representation of a type the file conforms to copies the file into a folder of its own under
// the container's tmp (0700, the copy 0600) and hands its URL to the completion on a global
// queue. The copy exists only while the completion runs: it is removed once the completion
// returns, so a caller that keeps the file copies or moves it first. A type the file does not
// conform to, or a copy that failed, completes with an error instead, once. Any thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/ContentType.hpp"
#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/URL.hpp"

namespace platform {

class ItemProvider {
public:
    static constexpr const char* ErrorDomain = "platform.ItemProvider";
    enum ErrorCode : std::int64_t {
        UnavailableType = 1,  // the file does not conform to the asked type
        CopyFailed = 2,       // the file is gone or could not be copied (its error underlying)
    };
    // Under the container's tmp.
    static constexpr const char* FolderName = "ItemProvider";

    using FileCompletion = std::function<void(const std::optional<URL>& url, const std::optional<Error>& error)>;

    ItemProvider(std::string path, ContentType type);
    std::string_view className() const { return "ItemProvider"; }

    // The file's own type.
    std::vector<ContentType> registeredContentTypes() const { return {type_}; }
    bool hasItemConformingToType(const ContentType& type) const;
    // The file's name, as the learner saw it.
    const std::string& suggestedName() const { return name_; }
    void loadFileRepresentation(const ContentType& type, FileCompletion completion) const;

private:
    std::string path_;
    std::string name_;
    ContentType type_;
};

}  // namespace platform
