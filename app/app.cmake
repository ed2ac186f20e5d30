target_sources(app PRIVATE Placeholder.cpp)
