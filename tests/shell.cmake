if(EXISTS ${CMAKE_SOURCE_DIR}/ui/GoodsListView.h AND EXISTS ${CMAKE_SOURCE_DIR}/data/GoodsQueries.h AND EXISTS ${CMAKE_SOURCE_DIR}/ui/ColumnViewDialog.h AND EXISTS ${CMAKE_SOURCE_DIR}/data/goods.cmake)
  barcode_test(tst_mainwindow)
  target_link_libraries(tst_mainwindow PRIVATE PkgConfig::SQLITE3)
endif()
