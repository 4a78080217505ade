/*
 * Turns the already parsed "response" value of an upload's answer into result records, and builds
 * the upload client's errors. Decoding is all or nothing: the first entry or field of the wrong
 * form ends it, and the reason goes back through the caller's error text. The field readers report
 * with a bool, which the list decoder turns into none.
 */
#include "Trackline/upload/UploadResult.hpp"

namespace trackline {

namespace {

// Gives back false so that a reader can record the reason and fail in one return statement; a null
// error drops the text.
bool fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

// True means "nothing wrong", not "found": an absent or null key leaves out as it was, which is
// none in a fresh result.
bool readText(const platform::Dictionary& entry, std::string_view key, std::optional<std::string>& out,
              std::string* error) {
    const auto* value = entry.find(key);
    if (!value || value->isNull()) return true;
    if (!value->isText()) return fail(error, "The value of \"" + std::string(key) + "\" is not a text.");
    out = *value->text();
    return true;
}

bool readTexts(const platform::Dictionary& entry, std::string_view key, std::optional<std::vector<std::string>>& out,
               std::string* error) {
    const auto* value = entry.find(key);
    if (!value || value->isNull()) return true;
    const auto* list = value->array();
    if (!list) return fail(error, "The value of \"" + std::string(key) + "\" is not a list.");
    // Gathered aside, so out stays untouched when a later element turns out not to be a text.
    std::vector<std::string> texts;
    for (const auto& element : *list) {
        if (!element.isText()) return fail(error, "An element of \"" + std::string(key) + "\" is not a text.");
        texts.push_back(*element.text());
    }
    out = std::move(texts);
    return true;
}

}  // namespace

std::optional<std::vector<UploadResult>> UploadResult::decodeList(const platform::Value& response, std::string* error) {
    // Both checks refuse the response; they are separate only to tell a bare scalar from an object
    // in the description.
    if (!response.isArray() && !response.isDictionary()) {
        fail(error, "The response is neither a list nor an object and cannot be read as JSON on its own.");
        return std::nullopt;
    }
    const auto* entries = response.array();
    if (!entries) {
        fail(error, "The response is an object where a list of results was expected.");
        return std::nullopt;
    }
    std::vector<UploadResult> results;
    for (const auto& element : *entries) {
        const auto* entry = element.dictionary();
        if (!entry) {
            fail(error, "A result is not an object.");
            return std::nullopt;
        }
        UploadResult result;
        // Unlike the optional keys, this one must be present and hold a text.
        if (!entry->find("statusCode")) {
            fail(error, "A result has no \"statusCode\".");
            return std::nullopt;
        }
        if (!entry->find("statusCode")->isText()) {
            fail(error, "The value of \"statusCode\" is not a text.");
            return std::nullopt;
        }
        result.statusCode = *entry->find("statusCode")->text();
        // The chain stops at the first key that fails, so the error describes that key.
        if (!readText(*entry, "statusCodeInfo", result.statusCodeInfo, error) ||
            !readText(*entry, "filename", result.filename, error) ||
            !readTexts(*entry, "success", result.success, error) ||
            !readTexts(*entry, "failure", result.failure, error))
            return std::nullopt;
        results.push_back(std::move(result));
    }
    return results;
}

namespace UploadError {

// A description given by the caller wins; the stock text for the code fills in only for an empty
// one.
platform::Error make(Code code, std::string description) {
    if (description.empty()) {
        switch (code) {
            case error: description = "The upload's answer could not be read."; break;
            case invalidUploadPath: description = "No upload request can be made for the upload path."; break;
            case authenticationError: description = "The upload was not authenticated."; break;
            case invalidData: description = "The upload's answer held no data."; break;
            case invalidResponse: description = "The upload's answer is not of the expected form."; break;
        }
    }
    return platform::makeError(Domain, code, std::move(description));
}

}  // namespace UploadError

}  // namespace trackline
