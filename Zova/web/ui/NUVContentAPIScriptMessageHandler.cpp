#include "Zova/web/ui/NUVContentAPIScriptMessageHandler.hpp"

#include "Platform/web/ScriptMessage.hpp"

namespace zova {

void NUVContentAPIScriptMessageHandler::userContentController(const platform::ScriptMessage&) {}

}  // namespace zova
