#pragma once
// The catalogue's display texts: the demo tenant's tables, kept the way the app keeps the ones it
// downloads once signed in (the localization files of its container, read for the signed-in
// learner's preferred locale), so the tools' screens show texts instead of keys.

#include <memory>
#include <string>

namespace platform {
struct Error;
}

namespace zova {

class NUVLearnerDetails;

class CatalogueTexts {
public:
    // The tables are written into a container of this run's own, made private under the system's
    // temporary folder, so a learner's downloaded tables are never overwritten. The process uses
    // it until this goes; then the container it used before, the session's learner and an empty
    // localization cache come back and the folder is removed.
    CatalogueTexts();
    ~CatalogueTexts();
    CatalogueTexts(const CatalogueTexts&) = delete;
    CatalogueTexts& operator=(const CatalogueTexts&) = delete;

    // The source tree's demo tenant data (tools/backend/data).
    static std::string tenantDataDirectory();

    // Stores the tables of <dataDirectory>/localizations.json (locale code -> "ZOVA" and "CONTENT")
    // and signs in a learner of <dataDirectory>/learner.json's preferred locale. False with the
    // error when a file is missing, too large or not of that shape; nothing is stored then.
    bool load(const std::string& dataDirectory, platform::Error* error);

    // Empty when no private folder could be made (the process then keeps its container).
    const std::string& root() const { return root_; }

private:
    std::string root_;
    std::string previousRoot_;
    std::shared_ptr<const NUVLearnerDetails> previousLearner_;
};

}  // namespace zova
