# The whole program against the private news and mail servers.
if(TARGET app_app_e2e_test)
  target_sources(app_app_e2e_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/app/e2e/PaneText.cpp
                                           ${CMAKE_CURRENT_SOURCE_DIR}/app/e2e/RunApp.cpp
                                           ${CMAKE_CURRENT_SOURCE_DIR}/app/e2e/UserInput.cpp)
  target_link_libraries(app_app_e2e_test PRIVATE test_servers)
  target_compile_definitions(app_app_e2e_test PRIVATE VOREL_PROGRAM="$<TARGET_FILE:vorel>")
  add_dependencies(app_app_e2e_test vorel)
  set_target_properties(app_app_e2e_test PROPERTIES AUTOMOC ON)
endif()
