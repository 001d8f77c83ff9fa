# The render program of the dialogs that live above the toolkit: draws each
# into <build>/tests/dialogs-above for review by eye.  It runs as a test
# too, so that a dialog that cannot be built shows up.
add_executable(dialogs_render_save_articles ${CMAKE_CURRENT_SOURCE_DIR}/dialogs/render_save_articles.cpp)
target_link_libraries(dialogs_render_save_articles PRIVATE dialogs platform_qt)
target_compile_definitions(dialogs_render_save_articles
  PRIVATE RENDER_DIR="${CMAKE_CURRENT_BINARY_DIR}/dialogs-above")
add_test(NAME dialogs_render_save_articles COMMAND dialogs_render_save_articles)
set_tests_properties(dialogs_render_save_articles PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")

# The settings dialogs: every page of the group properties sheet in both
# modes, Refresh Groups List, Window Layout and the font dialog.
add_executable(dialogs_render_settings ${CMAKE_CURRENT_SOURCE_DIR}/dialogs/render_settings_dialogs.cpp)
target_link_libraries(dialogs_render_settings PRIVATE dialogs platform_qt)
target_compile_definitions(dialogs_render_settings
  PRIVATE RENDER_DIR="${CMAKE_CURRENT_BINARY_DIR}/dialogs-above")
add_test(NAME dialogs_render_settings COMMAND dialogs_render_settings)
set_tests_properties(dialogs_render_settings PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")

# The refresh test drives the task manager against the private news server
# with the online tests' own fixture.
if(TARGET dialogs_refresh_layout_font_test)
  target_sources(dialogs_refresh_layout_font_test PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/online/support/TaskMgrFixture.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/online/support/LineServer.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/online/support/GroupFileEntry.cpp)
endif()

# Page Setup.
add_executable(dialogs_render_page_setup ${CMAKE_CURRENT_SOURCE_DIR}/dialogs/render_page_setup.cpp)
target_link_libraries(dialogs_render_page_setup PRIVATE dialogs platform_qt)
target_compile_definitions(dialogs_render_page_setup
  PRIVATE RENDER_DIR="${CMAKE_CURRENT_BINARY_DIR}/dialogs-above")
add_test(NAME dialogs_render_page_setup COMMAND dialogs_render_page_setup)
set_tests_properties(dialogs_render_page_setup PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")

# The first-run setup, the choice of another program and its directory.
add_executable(dialogs_render_first_run ${CMAKE_CURRENT_SOURCE_DIR}/dialogs/render_first_run.cpp)
target_link_libraries(dialogs_render_first_run PRIVATE dialogs platform_qt)
target_compile_definitions(dialogs_render_first_run
  PRIVATE RENDER_DIR="${CMAKE_CURRENT_BINARY_DIR}/dialogs-above")
add_test(NAME dialogs_render_first_run COMMAND dialogs_render_first_run)
set_tests_properties(dialogs_render_first_run PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
