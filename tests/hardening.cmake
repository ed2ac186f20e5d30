# Fault-injection tests: damaged and locked files, killed writers, refused writes, secrets.
add_executable(storewriter storewriter.cpp)
target_link_libraries(storewriter PRIVATE labels data project_options)

barcode_test(tst_storefaults)
add_dependencies(tst_storefaults storewriter)
target_compile_definitions(tst_storefaults PRIVATE STOREWRITER="$<TARGET_FILE:storewriter>")
target_link_libraries(tst_storefaults PRIVATE PkgConfig::SQLITE3)

barcode_test(tst_settingsfaults)

# Runs a copy of the built program in a folder of its own.
if(TARGET barcode-labels)
  barcode_test(tst_secrets)
  add_dependencies(tst_secrets barcode-labels)
  target_compile_definitions(tst_secrets PRIVATE BARCODE_LABELS="$<TARGET_FILE:barcode-labels>")
endif()
