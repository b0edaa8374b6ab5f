# What goes with the programs besides them: the manual page, which both share, and the
# copyright file and changelog of a Debian package, compressed where Debian keeps them so.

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

configure_file(data/man/Pinorra.6.in man/Pinorra.6 @ONLY)
configure_file(data/package/changelog package/changelog COPYONLY)
# gzip -n: no name or time in the header, so that the same page gives the same bytes.
set(compressed)
foreach(document man/Pinorra.6 package/changelog)
  set(from ${PROJECT_BINARY_DIR}/${document})
  add_custom_command(OUTPUT ${from}.gz
                     COMMAND sh -c "gzip -9n < '${from}' > '${from}.gz'"
                     DEPENDS ${from} VERBATIM)
  list(APPEND compressed ${from}.gz)
endforeach()
add_custom_target(pinorra_documents ALL DEPENDS ${compressed})
file(CREATE_LINK Pinorra.6.gz ${PROJECT_BINARY_DIR}/man/PinorraWin98_ME_2000.6.gz SYMBOLIC)

install(FILES ${PROJECT_BINARY_DIR}/man/Pinorra.6.gz ${PROJECT_BINARY_DIR}/man/PinorraWin98_ME_2000.6.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PROJECT_BINARY_DIR}/package/copyright ${PROJECT_BINARY_DIR}/package/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/pinorra)
