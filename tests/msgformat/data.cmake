# The fixture folder of the message scanner tests.
if(TARGET msgformat_msg_scanner_test)
  target_compile_definitions(msgformat_msg_scanner_test PRIVATE
                             MSGFORMAT_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/msgformat/data")
endif()
