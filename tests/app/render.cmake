# The render program of the main window: PNG files in <build>/tests/frame,
# to be looked at by eye.  It runs as a test too, so that a frame that cannot
# be built shows up.
add_executable(app_render_frame ${CMAKE_CURRENT_SOURCE_DIR}/app/render_frame.cpp)
target_link_libraries(app_render_frame PRIVATE app platform_qt)
target_include_directories(app_render_frame PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_definitions(app_render_frame PRIVATE RENDER_DIR="${CMAKE_CURRENT_BINARY_DIR}/frame")
add_test(NAME app_render_frame COMMAND app_render_frame)
set_tests_properties(app_render_frame PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")

# The render program of the list panes: shots in <build>/tests/app_shots.
add_executable(app_render_panes ${CMAKE_CURRENT_SOURCE_DIR}/app/render_panes.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/app/support/ListPaneFixture.cpp)
target_link_libraries(app_render_panes PRIVATE test_support_database app platform_qt GTest::gtest)
target_include_directories(app_render_panes PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(app_render_panes PRIVATE RENDER_DIR="${CMAKE_CURRENT_BINARY_DIR}/app_shots")
add_test(NAME app_render_panes COMMAND app_render_panes)
set_tests_properties(app_render_panes PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")

# The real program against the private news server, two browsers open: shots
# of the main window in <build>/tests/browser_shots.  Not a test: it needs
# the servers and a display worth looking at, so CI only builds it.
add_executable(app_render_browsers ${CMAKE_CURRENT_SOURCE_DIR}/app/render_browsers.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/app/e2e/RunApp.cpp)
target_link_libraries(app_render_browsers PRIVATE app platform_qt test_servers Qt6::Test)
target_include_directories(app_render_browsers PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(app_render_browsers PRIVATE RENDER_DIR="${CMAKE_CURRENT_BINARY_DIR}/browser_shots")
