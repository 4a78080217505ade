/*
 * Helpers for learn content: a search predicate over asset metadata, a check for timed
 * assessments, the content-viewed event and an asset's category titles. The two that read a record
 * do so on its context's queue and wait, copying what they need into local values that can be used
 * afterwards on the calling thread. The timed check works from stored JSON instead and needs no
 * record.
 */
#include "Zova/learn/data/NUVCommonLearn.hpp"

#include <string>

#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/Text.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/learn/data/NUVAssessmentsPersistentService.hpp"
#include "Zova/learn/data/NUVLearnAssetCategory.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"

namespace zova {
namespace {

// On the record's context queue. The metadata's asset ID is the record's own; the record's stands
// in when the metadata is gone (an asset removed from the catalogue keeps its learner records).
platform::Dictionary contentViewedAttributes(const NUVLearnAssetUserData& asset) {
    platform::Dictionary attributes;
    auto metaData = asset.metaData();
    std::optional<std::int64_t> assetID = metaData ? metaData->assetID() : std::nullopt;
    if (!assetID) assetID = asset.assetID();
    if (assetID) attributes.set("assetID", *assetID);
    // Without metadata the event carries at most the asset ID; the other attributes have no second
    // source.
    if (!metaData) return attributes;
    if (auto principal = metaData->principalAssetID()) attributes.set("principalAssetID", *principal);
    if (auto type = metaData->assetContentType()) attributes.set("contentType", *type);
    return attributes;
}

}  // namespace

// Every word must occur in the title, the description or the search tags, but different words may
// match in different fields. The order of the words does not matter.
platform::Predicate NUVCommonLearn::searchPredicateForSearchedText(std::string_view searchText) {
    const platform::CompareOptions options = platform::CaseInsensitive | platform::DiacriticInsensitive;
    std::string text = platform::Text::trimmingWhitespace(searchText);
    std::vector<platform::Predicate> words;
    std::size_t start = 0;
    while (start < text.size()) {
        // Only spaces and tabs separate words. In "red  fox" with two spaces, the first word ends
        // at 3, the next search starts at 4 and finds the second space there, and "fox" is taken
        // from 5 to 8.
        std::size_t end = text.find_first_of(" \t", start);
        if (end == std::string::npos) end = text.size();
        // An empty stretch between two separators adds no condition.
        if (end > start) {
            std::string word = text.substr(start, end - start);
            words.push_back(platform::Predicate::orPredicate({platform::Key("metaData.title").contains(word, options),
                                                              platform::Key("metaData.desc").contains(word, options),
                                                              platform::Key("metaData.searchTags").contains(word, options)}));
        }
        // Steps over the separator. After the last word this goes one past the text's size, which
        // ends the loop.
        start = end + 1;
    }
    return platform::Predicate::andPredicate(std::move(words));
}

bool NUVCommonLearn::isTimedAssessments(const std::vector<std::int64_t>& assessmentIDs, std::int64_t assetID,
                                        bool isLearnAsset) {
    // Comes back as JSON text holding the entries of the given assessments only, so it is parsed
    // again below. Missing metadata, unreadable text or a missing list all count as "not timed".
    auto stored = NUVAssessmentsPersistentService::getAssessmentsMetadata(assetID, assessmentIDs, isLearnAsset);
    if (!stored) return false;
    auto metadata = platform::JSON::parse(*stored);
    const platform::Array* entries = metadata ? (*metadata)["assessmentMetadata"].array() : nullptr;
    if (!entries) return false;
    // One timed entry is enough; the rest are then not looked at.
    for (const platform::Value& entry : *entries) {
        const platform::Value& timed = entry["isTimedQuiz"];
        // As a number compares: 1, 1.0 and true match; the text "1" does not.
        if (timed == platform::Value(true) || timed.numberValue() == 1.0) return true;
    }
    return false;
}

void NUVCommonLearn::captureContentViewedEvent(const std::shared_ptr<NUVLearnAssetUserData>& asset) {
    if (!asset) return;
    platform::Dictionary attributes;
    // Capturing the locals by reference works because performAndWait returns only after the block
    // has run; a queued call would outlive them.
    const auto read = [&] { attributes = contentViewedAttributes(*asset); };
    // A record without a context has no queue to go through and is read directly.
    if (auto context = asset->managedObjectContext())
        context->performAndWait(read);
    else
        read();
    // Sent after the read has finished, from the caller's thread, with copied values and no
    // reference to the record.
    NUVMetricsEvent::captureEvent(NUVMetricsEvent::ContentViewedEvent, attributes);
}

std::vector<std::string> NUVCommonLearn::categoriesForAsset(const std::shared_ptr<NUVLearnAssetUserData>& asset) {
    std::vector<std::string> titles;
    if (!asset) return titles;
    // A record without metadata ends the read early and leaves the list empty, the same result as
    // for a null asset.
    const auto read = [&] {
        auto metaData = asset->metaData();
        if (!metaData) return;
        // Titles keep the order in which the categories are listed; missing and empty titles are
        // dropped, repeated ones are kept.
        for (const auto& category : metaData->categories().objects())
            if (auto title = category->title(); title && !title->empty()) titles.push_back(*title);
    };
    if (auto context = asset->managedObjectContext())
        context->performAndWait(read);
    else
        read();
    return titles;
}

}  // namespace zova
