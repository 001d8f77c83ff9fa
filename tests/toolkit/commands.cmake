# The command, accelerator and tool-tip tests send keys through QTest, which
# runs Qt's shortcut handling the way the window system's keys do.
find_package(Qt6 REQUIRED COMPONENTS Test)
foreach(target toolkit_accelerator_test toolkit_command_action_test toolkit_tool_tip_test)
  if(TARGET ${target})
    target_link_libraries(${target} PRIVATE Qt6::Test)
  endif()
endforeach()
