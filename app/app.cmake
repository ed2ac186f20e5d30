target_sources(app PRIVATE
    Application.h Application.cpp
    Cli.h Cli.cpp)
