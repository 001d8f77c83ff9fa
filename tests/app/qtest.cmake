# The window tests send keys and mouse clicks through QTest.
find_package(Qt6 REQUIRED COMPONENTS Test)
foreach(target app_browser_test)
  if(TARGET ${target})
    target_link_libraries(${target} PRIVATE Qt6::Test)
  endif()
endforeach()
