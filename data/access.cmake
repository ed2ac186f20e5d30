target_sources(data PRIVATE
  Database.h Database.cpp DatabaseBackend.h
  OdbcSupport.h OdbcBackend.cpp StoreFileBackend.cpp
  ConnectionText.h ConnectionText.cpp
  AccountSets.h AccountSets.cpp
  OdbcBaseline.h OdbcBaseline.cpp)
