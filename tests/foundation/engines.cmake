# Generated scanners and parsers of the engine tests, and the generators'
# paths for the tests that feed them faulty input.
if(TARGET foundation_scanner_engine_test)
  vorel_scanner(foundation_scanner_engine_test ${CMAKE_CURRENT_SOURCE_DIR}/foundation/data/engine_test.rules
                TestScannerTables)
  target_compile_definitions(foundation_scanner_engine_test PRIVATE
                             SCANGEN_PATH="$<TARGET_FILE:scangen>")
  add_dependencies(foundation_scanner_engine_test scangen)
endif()
if(TARGET foundation_parser_engine_test)
  vorel_scanner(foundation_parser_engine_test ${CMAKE_CURRENT_SOURCE_DIR}/foundation/data/expr_scanner.rules
                ExprScannerTables)
  vorel_parser(foundation_parser_engine_test ${CMAKE_CURRENT_SOURCE_DIR}/foundation/data/expr.grammar
               ExprParserTables)
  vorel_parser(foundation_parser_engine_test ${CMAKE_CURRENT_SOURCE_DIR}/foundation/data/lalr.grammar
               AssignParserTables)
  vorel_parser(foundation_parser_engine_test ${CMAKE_CURRENT_SOURCE_DIR}/foundation/data/recovery.grammar
               RecoveryParserTables)
  target_compile_definitions(foundation_parser_engine_test PRIVATE
                             LALRGEN_PATH="$<TARGET_FILE:lalrgen>")
  add_dependencies(foundation_parser_engine_test lalrgen)
endif()
