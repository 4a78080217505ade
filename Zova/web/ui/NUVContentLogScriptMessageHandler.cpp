#include "Zova/web/ui/NUVContentLogScriptMessageHandler.hpp"

#include "Platform/web/ScriptMessage.hpp"

namespace zova {

void NUVContentLogScriptMessageHandler::userContentController(const platform::ScriptMessage&) {}

}  // namespace zova
