barcode_test(tst_barcode)
