# The uudecoder's tests read their malformed-input fixtures from the source tree.
if(TARGET online_binary_task_stream_test)
  target_compile_definitions(online_binary_task_stream_test PRIVATE
    VOREL_ONLINE_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/online/fixtures")
endif()
