barcode_test(tst_mainwindow)
barcode_test(tst_pgsession)
barcode_test(tst_cli)
add_dependencies(tst_cli barcode-labels template_store demo_account_sets)
