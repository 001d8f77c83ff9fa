# The fixture folder of the message scanner tests.
foreach(target msgformat_msg_scanner_test msgformat_msg_scanner_paths_test)
  if(TARGET ${target})
    target_compile_definitions(${target} PRIVATE MSGFORMAT_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/msgformat/data")
  endif()
endforeach()
