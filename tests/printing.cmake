foreach(test tst_templatestore tst_printrun)
  barcode_test(${test})
  target_link_libraries(${test} PRIVATE PkgConfig::SQLITE3)
endforeach()
