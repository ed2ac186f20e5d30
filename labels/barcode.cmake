target_sources(labels PRIVATE Barcode.h Barcode.cpp)
