/*
 * An address is cut down to its bare host by removing the scheme and one trailing slash, and what
 * is left must pass as dotted labels. Ports, paths and user names are refused because their
 * separators are not label characters.
 */
#include "WebSiteUrl.h"

#include <cctype>

namespace Pinorra {

namespace {

// Letters, digits and inner hyphens, 1 to 63 of them.
bool IsHostLabel(const std::string& label) {
  if (label.empty() || label.size() > 63) return false;
  if (label.front() == '-' || label.back() == '-') return false;
  for (unsigned char c : label)
    if (!std::isalnum(c) && c != '-') return false;
  return true;
}

bool IsHostName(const std::string& host) {
  if (host.empty() || host.size() > 253) return false;
  std::size_t start = 0;
  for (;;) {
    std::size_t dot = host.find('.', start);
    // Without a further dot the label runs to the end; "a..b" or a final dot gives an empty label
    // and fails.
    if (!IsHostLabel(host.substr(start, dot == std::string::npos ? dot : dot - start)))
      return false;
    if (dot == std::string::npos) return true;
    start = dot + 1;
  }
}

}  // namespace

const std::string& WebSiteUrl() {
  static const std::string url = WebSiteUrlSetting;
  return url;
}

std::optional<std::string> WebSiteHost(const std::string& url) {
  std::string rest;
  for (const char* scheme : {"https://", "http://"}) {
    const std::string prefix = scheme;
    if (url.compare(0, prefix.size(), prefix) == 0) {
      rest = url.substr(prefix.size());
      break;
    }
  }
  if (!rest.empty() && rest.back() == '/') rest.pop_back();
  // With no matching lower-case scheme, rest is still empty and is refused here.
  if (!IsHostName(rest)) return std::nullopt;
  return rest;
}

}  // namespace Pinorra
