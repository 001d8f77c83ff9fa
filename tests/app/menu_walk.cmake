# The menu walk runs the online items against the private servers.
if(TARGET app_menu_walk_test)
  target_link_libraries(app_menu_walk_test PRIVATE test_servers)
endif()
