// The QUILLON document-server services and the two searches: not provided by this
// server; they answer so clearly, instead of an unknown-service failure.

#include "services/Retcode.h"
#include "services/ServiceRegistry.h"

namespace tarnwickd::services {

void registerUnconfiguredServices(ServiceRegistry& registry) {
    constexpr std::string_view kServices[] = {
        "logonquillon",         "getuserinformation",     "getquillonusername",       "getquillonusernamelist",
        "getusersandorganizations", "getquillorioclasslist", "outputquillonfile",     "outputquillondispfile",
        "getquillonfileheightwidth", "searchwindowsfile",    "searchquillonfile",
    };
    for (std::string_view service : kServices) {
        registry.add("PMSSV", service, ServiceRegistry::Session::None,
                     [service](ServiceCall&, AnswerBuilder& answer) {
                         answer.fail(kNotConfigured, "サービス " + std::string(service) +
                                                         " はこのサーバーでは設定されていません（not configured）。");
                     });
    }
}

}  // namespace tarnwickd::services
