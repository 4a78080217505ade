/*
 * Holds the account headers and status codes of a session, beside one account token shared by the
 * whole process. A new session turns the current token into its headers; after that the two are
 * independent, so signing in later does not change existing sessions. Copying and unarchiving both
 * build a new session first and then replace what the constructor filled in. Session fields and
 * the shared token have separate mutexes.
 */
#include "Platform/maker/KlTrelbyIDSession.hpp"

namespace platform {
namespace {

constexpr const char* StatusCodesKey = "relevantStatusCodes";
constexpr const char* HeadersKey = "accountHeaders";

std::mutex accountMutex;
std::optional<std::string> accountToken;

}  // namespace

KlTrelbyIDSession::KlTrelbyIDSession() {
    if (auto token = signedInAccountToken()) accountHeaders_ = HTTPHeaderFields{{AccountTokenHeader, *token}};
}

std::shared_ptr<KlTrelbyIDSession> KlTrelbyIDSession::copy() const {
    auto copy = std::make_shared<KlTrelbyIDSession>();
    std::lock_guard lock(mutex_);
    copy->relevantStatusCodes_ = relevantStatusCodes_;
    // Copied even when absent, which drops headers the constructor made from a token signed in
    // since.
    copy->accountHeaders_ = accountHeaders_;
    return copy;
}

void KlTrelbyIDSession::setSignedInAccountToken(std::optional<std::string> token) {
    std::lock_guard lock(accountMutex);
    accountToken = std::move(token);
}

std::optional<std::string> KlTrelbyIDSession::signedInAccountToken() {
    std::lock_guard lock(accountMutex);
    return accountToken;
}

std::set<int> KlTrelbyIDSession::relevantHTTPStatusCodes() const {
    std::lock_guard lock(mutex_);
    return relevantStatusCodes_;
}

void KlTrelbyIDSession::setRelevantHTTPStatusCodes(std::set<int> codes) {
    std::lock_guard lock(mutex_);
    relevantStatusCodes_ = std::move(codes);
}

std::optional<HTTPHeaderFields> KlTrelbyIDSession::accountHeaders() const {
    std::lock_guard lock(mutex_);
    return accountHeaders_;
}

void KlTrelbyIDSession::setAccountHeaders(std::optional<HTTPHeaderFields> headers) {
    std::lock_guard lock(mutex_);
    accountHeaders_ = std::move(headers);
}

void KlTrelbyIDSession::getTrelbyIDHeadersForResponse(const std::shared_ptr<URLSession>&,
                                                      const std::shared_ptr<URLSessionTask>&, const HTTPURLResponse&,
                                                      HeadersCompletion completion) const {
    // The getter's lock has ended before completion runs, so completion may call back into this
    // session. The response and status codes play no part: having headers, even an empty list,
    // answers yes to a retry.
    auto headers = accountHeaders();
    bool retry = headers.has_value();
    completion(retry, std::move(headers));
}

void KlTrelbyIDSession::encodeWithCoder(KeyedArchiver& coder) const {
    std::lock_guard lock(mutex_);
    Array codes;
    for (int code : relevantStatusCodes_) codes.emplace_back(code);
    coder.encode(StatusCodesKey, std::move(codes));
    // Absent headers write no key, so decoding can tell them from an empty list.
    if (accountHeaders_) {
        Array headers;
        // Pairs in an array keep the headers' order and repeated names, as in
        // [["A","1"],["A","2"]].
        for (const auto& [name, value] : *accountHeaders_) headers.emplace_back(Array{name, value});
        coder.encode(HeadersKey, std::move(headers));
    }
}

std::shared_ptr<Archivable> KlTrelbyIDSession::initWithCoder(KeyedUnarchiver& coder) {
    auto session = std::make_shared<KlTrelbyIDSession>();
    std::set<int> codes;
    // Entries that are not integers are dropped; a missing list leaves codes empty, which then
    // clears the session's set.
    if (const Value* list = coder.value(StatusCodesKey); list && list->array())
        for (const Value& code : *list->array())
            if (auto number = code.integerValue()) codes.insert(static_cast<int>(*number));
    session->setRelevantHTTPStatusCodes(std::move(codes));
    std::optional<HTTPHeaderFields> headers;
    if (const Value* list = coder.value(HeadersKey); list && list->array()) {
        headers.emplace();
        for (const Value& pair : *list->array()) {
            const Array* fields = pair.array();
            // An entry that is not exactly two texts is skipped and the rest are kept.
            if (fields && fields->size() == 2 && (*fields)[0].text() && (*fields)[1].text())
                headers->emplace_back(*(*fields)[0].text(), *(*fields)[1].text());
        }
    }
    // Set even when no key was found: an archive without headers must not come back with those of
    // the account signed in now.
    session->setAccountHeaders(std::move(headers));
    return session;
}

void KlTrelbyIDSession::registerArchiveClass() {
    KeyedArchive::registerClass(ArchiveClassName, [](KeyedUnarchiver& coder) { return initWithCoder(coder); });
}

}  // namespace platform
