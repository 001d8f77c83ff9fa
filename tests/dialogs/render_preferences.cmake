# Draws the Preferences sheet with each of its pages in front into
# <build>/tests/dialogs-above for review by eye; as a test, so that a page
# that cannot be built shows up.
add_executable(dialogs_render_preferences ${CMAKE_CURRENT_SOURCE_DIR}/dialogs/render_preferences.cpp)
target_link_libraries(dialogs_render_preferences PRIVATE dialogs platform_qt)
target_compile_definitions(dialogs_render_preferences
  PRIVATE RENDER_DIR="${CMAKE_CURRENT_BINARY_DIR}/dialogs-above")
add_test(NAME dialogs_render_preferences COMMAND dialogs_render_preferences)
set_tests_properties(dialogs_render_preferences PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
