# The demo account sets in the build folder: a system database and one SQLite file per set,
# for the SQLite ODBC driver. Written again only when the tool changed.
add_executable(make_demo make_demo.cpp AccountSetSchema.h)
target_link_libraries(make_demo PRIVATE PkgConfig::SQLITE3 project_options)

set(DEMO_DIR ${CMAKE_BINARY_DIR}/demo)
add_custom_command(OUTPUT ${DEMO_DIR}/demo_sys.db
  COMMAND ${CMAKE_COMMAND} -E make_directory ${DEMO_DIR}
  COMMAND make_demo ${DEMO_DIR}
  DEPENDS make_demo
  COMMENT "Writing the demo account sets"
  VERBATIM)
add_custom_target(demo_account_sets ALL DEPENDS ${DEMO_DIR}/demo_sys.db)
