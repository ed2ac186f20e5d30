target_sources(ui PRIVATE
    QtDialogs.h QtDialogs.cpp
    ErrorBox.h ErrorBox.cpp)
