# The X harness of the end-to-end tests, and the headless demo on it that scripts/run.sh
# runs where there is no desktop: built with the tests, and without them for the demo.
find_package(Qt6 REQUIRED COMPONENTS Gui)
find_package(X11 REQUIRED)
add_library(pinorra_x11_session STATIC ${CMAKE_CURRENT_LIST_DIR}/X11Session.cpp
            ${CMAKE_CURRENT_LIST_DIR}/Scenario.cpp ${CMAKE_CURRENT_LIST_DIR}/Desktops.cpp
            ${CMAKE_CURRENT_LIST_DIR}/FramebufferWatch.cpp)
target_link_libraries(pinorra_x11_session PUBLIC X11::X11 X11::Xext X11::Xtst Qt6::Gui)
target_compile_definitions(pinorra_x11_session PRIVATE PINORRA_BIN_DIR="${PROJECT_BINARY_DIR}")

add_executable(pinorra_headless_demo ${CMAKE_CURRENT_LIST_DIR}/HeadlessDemo.cpp)
target_link_libraries(pinorra_headless_demo PRIVATE pinorra_x11_session)
set_target_properties(pinorra_headless_demo PROPERTIES RUNTIME_OUTPUT_DIRECTORY
                      ${PROJECT_BINARY_DIR}/tests)
