# The folders whose texts the date readings are held against each other
# over, and the count of allocations (malloc wrapped: see the test).
if(TARGET msgformat_date_exactness_test)
  target_compile_definitions(msgformat_date_exactness_test PRIVATE
                             DATE_FUZZ_CORPUS="${PROJECT_SOURCE_DIR}/fuzz/corpus"
                             DATE_TEST_MESSAGES="${CMAKE_CURRENT_SOURCE_DIR}/msgformat/data")
  target_link_options(msgformat_date_exactness_test PRIVATE -Wl,--wrap=malloc)
endif()
