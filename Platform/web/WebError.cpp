/*
 * Builds errors in two domains: make() in the web view's own, loadFailure() in URL loading's, with
 * the address attached.
 */
#include "Platform/web/WebError.hpp"

namespace platform::WebError {

Error make(Code code, std::string text) {
    return makeError(Domain, code, std::move(text));
}

Error loadFailure(URLError::Code code, std::string text, const URL& url) {
    return URLError::make(code, text, url.absoluteString());
}

}  // namespace platform::WebError
