# The outbox window's test clicks and double-clicks rows through QTest.
find_package(Qt6 REQUIRED COMPONENTS Test)
if(TARGET messages_windows_outbox_win_test)
  target_link_libraries(messages_windows_outbox_win_test PRIVATE Qt6::Test)
endif()
