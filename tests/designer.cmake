barcode_test(tst_designer)
