# Run by the install before the programs (PINORRA_STEP before) and after them (after): each
# takes its lower-case command name, and the name it was built with becomes a link to it.
# PINORRA_COMMANDS pairs them as BUILT=COMMAND.
if(IS_ABSOLUTE "${PINORRA_BINDIR}")
  set(installed "${PINORRA_BINDIR}")
else()
  set(installed "${CMAKE_INSTALL_PREFIX}/${PINORRA_BINDIR}")
endif()
set(dir "$ENV{DESTDIR}${installed}")
foreach(pair ${PINORRA_COMMANDS})
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 built)
  list(GET pair 1 command)
  if(PINORRA_STEP STREQUAL "before")
    # An earlier install's link would lead the program's copy onto the command itself.
    if(IS_SYMLINK "${dir}/${built}")
      file(REMOVE "${dir}/${built}")
    endif()
    continue()
  endif()
  file(RENAME "${dir}/${built}" "${dir}/${command}")
  file(CREATE_LINK "${command}" "${dir}/${built}" SYMBOLIC)
  message(STATUS "Installing: ${dir}/${command}, and ${built} as a link to it")
  # The install's manifest names files as the installed system sees them, for uninstalling.
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${installed}/${command}")
endforeach()
