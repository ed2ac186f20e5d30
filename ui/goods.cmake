target_sources(ui PRIVATE
  GoodsModel.h GoodsModel.cpp
  GoodsListView.h GoodsListView.cpp
  GoodsFill.h GoodsFill.cpp
  ColumnViewDialog.h ColumnViewDialog.cpp)
