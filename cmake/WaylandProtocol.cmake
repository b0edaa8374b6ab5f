# Client code for Wayland protocols the compositors define beyond the core one, generated
# from their XML with wayland-scanner. PINORRA_WAYLAND_PROTOCOLS says whether KDE's can be
# (from Debian's plasma-wayland-protocols), PINORRA_WLR_PROTOCOLS whether the wlroots ones
# can (from protocols/, as Debian ships none of them).
pkg_check_modules(WAYLAND_CLIENT IMPORTED_TARGET wayland-client)
find_program(WAYLAND_SCANNER wayland-scanner)
find_path(PINORRA_PLASMA_PROTOCOLS_DIR plasma-shell.xml PATHS /usr/share/plasma-wayland-protocols)
find_file(PINORRA_XDG_SHELL_XML xdg-shell.xml PATHS /usr/share/wayland-protocols/stable/xdg-shell)
if(WAYLAND_CLIENT_FOUND AND WAYLAND_SCANNER)
  set(PINORRA_WLR_PROTOCOLS ON)
  enable_language(C)
else()
  set(PINORRA_WLR_PROTOCOLS OFF)
endif()
if(WAYLAND_CLIENT_FOUND AND WAYLAND_SCANNER AND PINORRA_PLASMA_PROTOCOLS_DIR)
  set(PINORRA_WAYLAND_PROTOCOLS ON)
  enable_language(C)
else()
  set(PINORRA_WAYLAND_PROTOCOLS OFF)
endif()

# Builds the client side of KDE's protocol NAME (plasma-shell, fake-input) into target,
# whose sources then include "NAME-client-protocol.h".
function(pinorra_plasma_protocol target name)
  pinorra_wayland_protocol(${target} ${PINORRA_PLASMA_PROTOCOLS_DIR}/${name}.xml ${name})
endfunction()

# Builds the client side of the wlroots protocol NAME (wlr-layer-shell-unstable-v1, ...),
# from protocols/, into target, whose sources then include "NAME-client-protocol.h".
function(pinorra_wlr_protocol target name)
  pinorra_wayland_protocol(${target} ${PROJECT_SOURCE_DIR}/protocols/${name}.xml ${name})
endfunction()

function(pinorra_wayland_protocol target xml name)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${name})
  add_custom_command(OUTPUT ${out}-client-protocol.h ${out}-protocol.c
    COMMAND ${WAYLAND_SCANNER} client-header ${xml} ${out}-client-protocol.h
    COMMAND ${WAYLAND_SCANNER} private-code ${xml} ${out}-protocol.c
    DEPENDS ${xml})
  target_sources(${target} PRIVATE ${out}-client-protocol.h ${out}-protocol.c)
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
  target_link_libraries(${target} PRIVATE PkgConfig::WAYLAND_CLIENT)
endfunction()
