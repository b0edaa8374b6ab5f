# The X harness of the end-to-end tests: Xvfb, the program started as a user starts it, its
# windows as the server sees them, clicks through XTest.
find_package(Qt6 REQUIRED COMPONENTS Gui)
find_package(X11 REQUIRED)
add_library(pinorra_x11_session STATIC ${CMAKE_CURRENT_LIST_DIR}/X11Session.cpp
            ${CMAKE_CURRENT_LIST_DIR}/Scenario.cpp ${CMAKE_CURRENT_LIST_DIR}/Desktops.cpp
            ${CMAKE_CURRENT_LIST_DIR}/FramebufferWatch.cpp)
target_link_libraries(pinorra_x11_session PUBLIC X11::X11 X11::Xext X11::Xtst Qt6::Gui)
target_compile_definitions(pinorra_x11_session PRIVATE PINORRA_BIN_DIR="${PROJECT_BINARY_DIR}")
