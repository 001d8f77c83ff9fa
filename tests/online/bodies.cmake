# The attachment and body tests read their fixtures from the source tree.
foreach(t online_binary_task_stream_test online_retrieve_tasks_test online_attach_map_test)
  if(TARGET ${t})
    target_compile_definitions(${t} PRIVATE VOREL_ONLINE_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/online/fixtures")
  endif()
endforeach()
