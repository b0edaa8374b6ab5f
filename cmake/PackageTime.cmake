# Read by CPack before it packs: the files of the package take the build's time (the last
# commit's, unless the builder gave one), so that one commit gives one package.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH} AND CPACK_PINORRA_SOURCE_DATE_EPOCH)
  set(ENV{SOURCE_DATE_EPOCH} "${CPACK_PINORRA_SOURCE_DATE_EPOCH}")
endif()
