if(EXISTS ${CMAKE_SOURCE_DIR}/ui/GoodsListView.h AND EXISTS ${CMAKE_SOURCE_DIR}/data/GoodsQueries.h AND EXISTS ${CMAKE_SOURCE_DIR}/ui/ColumnViewDialog.h AND EXISTS ${CMAKE_SOURCE_DIR}/data/goods.cmake)
  add_executable(bench_startup bench_startup.cpp)
  target_link_libraries(bench_startup PRIVATE testsupport)
endif()
