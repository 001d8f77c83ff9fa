# The program's first start against the private news server, through the
# program's own entry.
if(TARGET app_first_start_e2e_test)
  target_sources(app_first_start_e2e_test PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/app/e2e/GroupPaneNames.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/app/e2e/UserScript.cpp)
  target_link_libraries(app_first_start_e2e_test PRIVATE test_servers)
endif()
