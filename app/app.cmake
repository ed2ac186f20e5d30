target_sources(app PRIVATE Application.h Application.cpp)
if(EXISTS ${CMAKE_SOURCE_DIR}/ui/GoodsListView.h AND EXISTS ${CMAKE_SOURCE_DIR}/data/GoodsQueries.h AND EXISTS ${CMAKE_SOURCE_DIR}/ui/ColumnViewDialog.h AND EXISTS ${CMAKE_SOURCE_DIR}/data/goods.cmake)
  target_sources(app PRIVATE Cli.h Cli.cpp)
endif()
