# The composition and outbox windows' tests use the outbox fixture of the
# messages' tests, and drive the windows with real key and mouse events.
find_package(Qt6 REQUIRED COMPONENTS Test)
foreach(src ${test_sources})
  get_filename_component(name ${src} NAME_WE)
  target_sources(messages_windows_${name} PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/messages/support/OutBoxFixture.cpp)
  target_link_libraries(messages_windows_${name} PRIVATE Qt6::Test)
endforeach()
