barcode_test(tst_database)
barcode_test(tst_freetds)
barcode_test(tst_connectiontext)
