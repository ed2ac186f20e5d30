target_sources(testsupport PRIVATE
  OdbcRegistry.h OdbcRegistry.cpp
  TcpPort.h TcpPort.cpp
  PgServer.h PgServer.cpp)
