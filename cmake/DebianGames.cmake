# Run by CPack on what it is about to package: what a Debian package has and a plain
# install has not. Debian keeps the programs of a game, the package's section, in
# /usr/games, its manual pages compressed, and the licence and changelog in the package's
# copyright and changelog.gz; a binary carries no .comment (the compilers' names).
set(staged "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr")
set(readable OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# gzip -n: no name and no time in the header, so that the same file gives the same bytes.
function(compress from to)
  execute_process(COMMAND gzip -9n INPUT_FILE "${from}" OUTPUT_FILE "${to}"
                  COMMAND_ERROR_IS_FATAL ANY)
  file(CHMOD "${to}" PERMISSIONS ${readable})
endfunction()

file(MAKE_DIRECTORY "${staged}/games")
file(GLOB programs RELATIVE "${staged}/${CPACK_PINORRA_BINDIR}"
     "${staged}/${CPACK_PINORRA_BINDIR}/*")
foreach(program ${programs})
  if(NOT CPACK_PINORRA_BINDIR STREQUAL "games")
    file(RENAME "${staged}/${CPACK_PINORRA_BINDIR}/${program}" "${staged}/games/${program}")
  endif()
  if(NOT IS_SYMLINK "${staged}/games/${program}")
    execute_process(COMMAND "${CPACK_PINORRA_OBJCOPY}" --remove-section=.comment
                            "${staged}/games/${program}" COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
if(NOT CPACK_PINORRA_BINDIR STREQUAL "games")
  file(REMOVE_RECURSE "${staged}/${CPACK_PINORRA_BINDIR}")
endif()

# The page itself compressed, and its links made again to the compressed page.
set(pages "${staged}/${CPACK_PINORRA_MANDIR}/man6")
file(GLOB names RELATIVE "${pages}" "${pages}/*.6")
foreach(name ${names})
  if(IS_SYMLINK "${pages}/${name}")
    file(READ_SYMLINK "${pages}/${name}" target)
    file(REMOVE "${pages}/${name}")
    file(CREATE_LINK "${target}.gz" "${pages}/${name}.gz" SYMBOLIC)
  else()
    compress("${pages}/${name}" "${pages}/${name}.gz")
    file(REMOVE "${pages}/${name}")
  endif()
endforeach()

# The copyright file carries the licence in Debian's form.
set(docs "${staged}/${CPACK_PINORRA_DOCDIR}")
file(REMOVE "${docs}/LICENSE")
file(COPY_FILE "${CPACK_PINORRA_BINARY_DIR}/package/copyright" "${docs}/copyright")
file(CHMOD "${docs}/copyright" PERMISSIONS ${readable})
compress("${CPACK_PINORRA_BINARY_DIR}/package/changelog" "${docs}/changelog.gz")

# CPack makes the folders above the installed ones with the builder's umask.
file(GLOB_RECURSE everything LIST_DIRECTORIES true "${staged}/*")
foreach(path "${staged}" ${everything})
  if(IS_DIRECTORY "${path}" AND NOT IS_SYMLINK "${path}")
    file(CHMOD "${path}" PERMISSIONS ${readable} OWNER_EXECUTE GROUP_EXECUTE WORLD_EXECUTE)
  endif()
endforeach()
