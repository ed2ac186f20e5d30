add_executable(bench_goods bench_goods.cpp)
target_link_libraries(bench_goods PRIVATE testsupport)
# The benchmark generates its account set with the demo tool.
add_dependencies(bench_goods make_demo)
