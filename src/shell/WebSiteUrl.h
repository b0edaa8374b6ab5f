#pragma once

#include <optional>
#include <string>

namespace Pinorra {

// The maker's web site, set when the program is built (a generated file holds it).
extern const char* const WebSiteUrlSetting;
const std::string& WebSiteUrl();

// The host name of an address that is http or https, a host and nothing but an optional
// trailing slash; none for anything else, which the program will not open.
std::optional<std::string> WebSiteHost(const std::string& url);

}  // namespace Pinorra
