# The manual page, which both programs share under each of their names, and the copyright
# file and changelog that the Debian package adds.

# The licence in the Debian copyright file's form: its text indented by a space, an empty
# line standing as " ."; its copyright line in a field of its own.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" copyright "${licence}")
set(PINORRA_COPYRIGHT "${CMAKE_MATCH_1}")
string(FIND "${licence}" "Permission" start)
string(SUBSTRING "${licence}" ${start} -1 body)
string(STRIP "${body}" body)
string(REPLACE "\n\n" "\n.\n" body "${body}")
string(REPLACE "\n" "\n " body "${body}")
set(PINORRA_LICENSE_BODY " ${body}")
configure_file(data/package/copyright.in package/copyright @ONLY)
configure_file(data/package/changelog package/changelog COPYONLY)

configure_file(data/man/Pinorra.6.in man/pinorra.6 @ONLY)
set(pages ${PROJECT_BINARY_DIR}/man/pinorra.6)
foreach(name pinorra-classic Pinorra PinorraWin98_ME_2000)
  file(CREATE_LINK pinorra.6 ${PROJECT_BINARY_DIR}/man/${name}.6 SYMBOLIC)
  list(APPEND pages ${PROJECT_BINARY_DIR}/man/${name}.6)
endforeach()
install(FILES ${pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
