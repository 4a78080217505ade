#include "OpMobileExternal/OPKTrelbyConnect.hpp"

#include "OpMobileExternal/OPKTrelbyIDSession.hpp"
#include "Platform/net/URLSession.hpp"

namespace opmobile {

std::shared_ptr<platform::URLSession> OPKTrelbyConnect::createURLSessionWith(
    platform::URLSessionConfiguration configuration) {
    configuration.accountContext = std::make_shared<OPKTrelbyIDSession>();
    return platform::URLSession::sessionWithConfiguration(std::move(configuration));
}

}  // namespace opmobile
