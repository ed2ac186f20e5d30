target_sources(ui PRIVATE QtDialogs.h QtDialogs.cpp)
