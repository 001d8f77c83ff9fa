# The render program of the outbox window and the signature dialogs: draws
# each into <build>/tests/messages-windows for review by eye.  It runs as a
# test too, so that a window that cannot be built shows up.
add_executable(messages_windows_render ${CMAKE_CURRENT_SOURCE_DIR}/messages/windows/render_windows.cpp)
target_link_libraries(messages_windows_render PRIVATE messages_windows platform_qt)
target_compile_definitions(messages_windows_render
  PRIVATE RENDER_DIR="${CMAKE_CURRENT_BINARY_DIR}/messages-windows")
add_test(NAME messages_windows_render COMMAND messages_windows_render)
set_tests_properties(messages_windows_render PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
