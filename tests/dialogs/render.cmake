# The render programs of the dialogs that live above the toolkit: each draws
# its dialogs into <build>/tests/dialogs-above for review by eye.  Each runs
# as a test too, so that a dialog that cannot be built shows up.
function(vorel_dialogs_render name source)
  add_executable(${name} ${CMAKE_CURRENT_SOURCE_DIR}/dialogs/${source})
  target_link_libraries(${name} PRIVATE dialogs platform_qt)
  target_compile_definitions(${name} PRIVATE RENDER_DIR="${CMAKE_CURRENT_BINARY_DIR}/dialogs-above")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

vorel_dialogs_render(dialogs_render_save_articles render_save_articles.cpp)
# The settings dialogs: every page of the group properties sheet in both
# modes, Refresh Groups List, Window Layout and the font dialog.
vorel_dialogs_render(dialogs_render_settings render_settings_dialogs.cpp)
# The Preferences sheet with each of its pages in front.
vorel_dialogs_render(dialogs_render_preferences render_preferences.cpp)
vorel_dialogs_render(dialogs_render_page_setup render_page_setup.cpp)
# The first-run setup, the choice of another program and its directory.
vorel_dialogs_render(dialogs_render_first_run render_first_run.cpp)

# The refresh test drives the task manager against the private news server
# with the online tests' own fixture.
if(TARGET dialogs_refresh_layout_font_test)
  target_sources(dialogs_refresh_layout_font_test PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/online/support/TaskMgrFixture.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/online/support/LineServer.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/online/support/GroupFileEntry.cpp)
endif()
