target_sources(ui PRIVATE
    QtDialogs.h QtDialogs.cpp
    ErrorBox.h ErrorBox.cpp
    Fonts.h Fonts.cpp
    Icons.h Icons.cpp
    Style.h Style.cpp)
# The main window joins once the goods list is in.
if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/GoodsListView.h AND EXISTS ${CMAKE_SOURCE_DIR}/data/GoodsQueries.h AND EXISTS ${CMAKE_SOURCE_DIR}/ui/ColumnViewDialog.h AND EXISTS ${CMAKE_SOURCE_DIR}/data/goods.cmake)
  target_sources(ui PRIVATE MainWindow.h MainWindow.cpp MainWindowData.cpp MainWindowPrint.cpp)
endif()
