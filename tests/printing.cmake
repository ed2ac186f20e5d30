# StoreFixture.h creates and reads the template store files with SQLite directly.
foreach(test tst_templatestore tst_printrun tst_templatemanager tst_designwindow)
  barcode_test(${test})
  target_link_libraries(${test} PRIVATE PkgConfig::SQLITE3)
endforeach()
