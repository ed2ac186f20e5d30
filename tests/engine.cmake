barcode_test(tst_templatetext)
barcode_test(tst_render)
barcode_test(tst_report)
