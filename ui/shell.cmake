target_sources(ui PRIVATE
    QtDialogs.h QtDialogs.cpp
    ErrorBox.h ErrorBox.cpp
    Fonts.h Fonts.cpp
    Icons.h Icons.cpp
    Style.h Style.cpp
    MainWindow.h MainWindow.cpp MainWindowData.cpp MainWindowPrint.cpp)
