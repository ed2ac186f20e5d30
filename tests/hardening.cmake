# Fault-injection tests: damaged and locked files, killed writers, refused writes, secrets.
add_executable(storewriter storewriter.cpp)
target_link_libraries(storewriter PRIVATE labels data project_options)

barcode_test(tst_storefaults)
add_dependencies(tst_storefaults storewriter)
target_compile_definitions(tst_storefaults PRIVATE STOREWRITER="$<TARGET_FILE:storewriter>")
target_link_libraries(tst_storefaults PRIVATE PkgConfig::SQLITE3)

barcode_test(tst_settingsfaults)
