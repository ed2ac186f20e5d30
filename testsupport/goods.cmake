target_sources(testsupport PRIVATE SqliteFile.h SqliteFile.cpp)
target_link_libraries(testsupport PRIVATE PkgConfig::SQLITE3)
