# The Save Binary Attachment dialog works on a group's article list: its test
# takes the online tests' groups and uuencoder.
target_sources(online_dialogs_save_attachment_dlg_test PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/online/support/OnlineGroups.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/online/support/GroupFileEntry.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/online/support/Uuencode.cpp)
target_link_libraries(online_dialogs_save_attachment_dlg_test PRIVATE test_support_database)
