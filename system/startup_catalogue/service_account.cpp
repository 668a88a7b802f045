// system/startup_catalogue/service_account.cpp
#include "system/startup_catalogue/cure_record.h"

#include "common/text_case.h"

namespace zorva::startup {

std::optional<ServiceAccount> ParseServiceAccount(const std::string& service, const std::string& objectName)
{
    ServiceAccount account;
    account.service = service;
    const size_t at = objectName.find('@');
    const size_t backslash = objectName.find('\\');
    if (at != std::string::npos) {
        account.user = objectName.substr(0, at);
        account.domain = objectName.substr(at + 1);
    } else if (backslash != std::string::npos) {
        account.domain = objectName.substr(0, backslash);
        account.user = objectName.substr(backslash + 1);
    } else {
        return std::nullopt;
    }
    // An empty user or domain gives nullopt, as does the NT AUTHORITY domain in any letter case.
    // For example, "NT AUTHORITY\LocalService" is dropped, and so is "@corp".
    if (account.user.empty() || account.domain.empty() || LowerAscii(account.domain) == "nt authority")
        return std::nullopt;
    return account;
}

}  // namespace zorva::startup
