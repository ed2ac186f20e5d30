target_sources(data PRIVATE
  GoodsQueries.h GoodsQueries.cpp
  GoodsRow.h GoodsRow.cpp
  GoodsCsv.h GoodsCsv.cpp)
