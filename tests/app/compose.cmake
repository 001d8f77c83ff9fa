# Composing end to end: the composition window, the real task manager and
# the private servers, with the online tests' helpers for the task manager's
# host, the event loop and the wire text.
if(TARGET app_compose_e2e_test)
  target_sources(app_compose_e2e_test PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/app/compose/ComposeFixture.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/online/support/TaskMgrFixture.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/online/support/OutgoingFixture.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/online/support/GroupFileEntry.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/online/support/LineServer.cpp)
  target_link_libraries(app_compose_e2e_test PRIVATE test_servers)
endif()
