/*
 * Accepts the request and does nothing: the payload is not read and no reply is sent.
 */
#include "Zova/web/ui/NUVTapRequestHandler.hpp"

namespace zova {

void NUVTapRequestHandler::handleTapRequest(const platform::URL&, const std::shared_ptr<platform::WebView>&,
                                            const std::shared_ptr<platform::ViewController>&) {}

}  // namespace zova
