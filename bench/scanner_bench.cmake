# Tables of the scanner benchmark.
vorel_scanner(scanner_bench ${CMAKE_CURRENT_SOURCE_DIR}/scanner_bench.rules ScannerBenchTables)
