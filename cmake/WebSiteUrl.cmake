# The web site setting is data: checked here, when the build is configured, and written into
# one generated source file as a string literal, so that changing it rebuilds that file only.
# The program checks it again before it opens it.

set(_url "${PINORRA_WEBSITE_URL}")
set(_label "[A-Za-z0-9]([-A-Za-z0-9]*[A-Za-z0-9])?")
if(NOT _url MATCHES "^https?://(${_label}(\\.${_label})*)/?$")
  message(FATAL_ERROR "PINORRA_WEBSITE_URL must be http:// or https://, a host name and at most "
                      "a trailing slash, nothing else; it is \"${_url}\"")
endif()
set(_host "${CMAKE_MATCH_1}")
string(LENGTH "${_host}" _length)
if(_length GREATER 253)
  message(FATAL_ERROR "PINORRA_WEBSITE_URL: the host name is longer than 253 characters")
endif()
string(REPLACE "." ";" _labels "${_host}")
foreach(_part IN LISTS _labels)
  string(LENGTH "${_part}" _length)
  if(_length GREATER 63)
    message(FATAL_ERROR "PINORRA_WEBSITE_URL: \"${_part}\" is longer than 63 characters")
  endif()
endforeach()

# The checks above leave neither a quote nor a backslash; escaped all the same, as a string
# literal must be.
string(REPLACE "\\" "\\\\" _literal "${_url}")
string(REPLACE "\"" "\\\"" _literal "${_literal}")
set(PINORRA_WEBSITE_URL_LITERAL "\"${_literal}\"")
set(PINORRA_WEBSITE_URL_SOURCE "${PROJECT_BINARY_DIR}/generated/WebSiteUrlSetting.cpp")
configure_file("${PROJECT_SOURCE_DIR}/src/shell/WebSiteUrlSetting.cpp.in"
               "${PINORRA_WEBSITE_URL_SOURCE}" @ONLY)
