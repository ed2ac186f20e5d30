barcode_test(tst_lookups)
barcode_test(tst_goodslist)
barcode_test(tst_colview)
