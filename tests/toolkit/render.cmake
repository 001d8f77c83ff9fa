# The render program: draws every dialog of the program into a PNG file in
# <build>/tests/dialogs, so that their look can be reviewed by eye.  It runs
# as a test too, so that a dialog that cannot be built shows up.
add_executable(toolkit_render_dialogs ${CMAKE_CURRENT_SOURCE_DIR}/toolkit/render_dialogs.cpp)
target_link_libraries(toolkit_render_dialogs PRIVATE toolkit platform_qt)
target_compile_definitions(toolkit_render_dialogs
  PRIVATE RENDER_DIR="${CMAKE_CURRENT_BINARY_DIR}/dialogs")
add_test(NAME toolkit_render_dialogs COMMAND toolkit_render_dialogs)
set_tests_properties(toolkit_render_dialogs PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")

# The same for the controls: every file of toolkit/render adds its shots.
file(GLOB control_shots CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/toolkit/render/*.cpp)
add_executable(toolkit_render_controls ${CMAKE_CURRENT_SOURCE_DIR}/toolkit/render_controls.cpp ${control_shots})
target_link_libraries(toolkit_render_controls PRIVATE toolkit platform_qt)
target_include_directories(toolkit_render_controls PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/toolkit)
target_compile_definitions(toolkit_render_controls
  PRIVATE RENDER_DIR="${CMAKE_CURRENT_BINARY_DIR}/controls")
add_test(NAME toolkit_render_controls COMMAND toolkit_render_controls)
set_tests_properties(toolkit_render_controls PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
