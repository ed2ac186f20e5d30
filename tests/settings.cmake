barcode_test(tst_cipher)
barcode_test(tst_inifile)
barcode_test(tst_settingsio)
