# The starter template store beside the executable. It is a build product: it is written
# again only when the tool (and so the standard templates) changed.
add_executable(make_template_store make_template_store.cpp)
target_link_libraries(make_template_store PRIVATE labels PkgConfig::SQLITE3)

set(TEMPLATE_STORE ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/barcode.mdb)
add_custom_command(OUTPUT ${TEMPLATE_STORE}
  COMMAND make_template_store ${TEMPLATE_STORE}
  DEPENDS make_template_store
  COMMENT "Writing the starter template store barcode.mdb"
  VERBATIM)
add_custom_target(template_store ALL DEPENDS ${TEMPLATE_STORE})
