# The render program of the list panes: shots in <build>/tests/app_shots.
add_executable(app_render_panes ${CMAKE_CURRENT_SOURCE_DIR}/app/render_panes.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/app/support/ListPaneFixture.cpp)
target_link_libraries(app_render_panes PRIVATE test_support_database app platform_qt GTest::gtest)
target_include_directories(app_render_panes PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(app_render_panes PRIVATE RENDER_DIR="${CMAKE_CURRENT_BINARY_DIR}/app_shots")
add_test(NAME app_render_panes COMMAND app_render_panes)
set_tests_properties(app_render_panes PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
