# Run by CPack on what it is about to package: Debian keeps the programs of a game, the
# package's section, in /usr/games.
set(staged "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr")
file(MAKE_DIRECTORY "${staged}/games")
file(GLOB programs RELATIVE "${staged}/bin" "${staged}/bin/*")
foreach(program ${programs})
  file(RENAME "${staged}/bin/${program}" "${staged}/games/${program}")
endforeach()
file(REMOVE_RECURSE "${staged}/bin")
