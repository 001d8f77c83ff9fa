# The menu walk runs the online items against the private servers.
if(TARGET app_menu_walk_test)
  target_sources(app_menu_walk_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/app/e2e/RunApp.cpp)
  target_link_libraries(app_menu_walk_test PRIVATE test_servers)
endif()
