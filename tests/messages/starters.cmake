# The message starters read real article lists: their test takes the
# article-list fixture of the dialogs' tests.
if(TARGET messages_message_starters_test)
  target_sources(messages_message_starters_test PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/dialogs/support/ArticleListFixture.cpp)
endif()
