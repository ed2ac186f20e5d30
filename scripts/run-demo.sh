#!/usr/bin/env bash
# Sets up, builds and starts the program on the demo account sets that the build generates:
# the SQLite ODBC driver stands in for the suite's SQL Server.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
bin="$root/build/bin"
demo="$root/build/demo"

# The installation settings of the demo: the SQLite ODBC driver, which must not create
# missing account-set files.
if [ ! -f "$bin/install.ini" ]; then
  printf '[install]\nodbc_driver=SQLite3\nodbc_attributes=NoCreat=1;\n' >"$bin/install.ini"
fi
# The system database and the account-set prefix come with the installation; the demo starts
# with the preview on, so that the first print shows the labels on screen.
if ! grep -qi '^sysdb=' "$bin/system.ini" 2>/dev/null; then
  printf '[db]\nsysdb=%s\ndbleft=%s\nIsPrintPreview=1\n' "$demo/demo_sys.db" "$demo/demo_" >>"$bin/system.ini"
fi
exec "$bin/barcode-labels" "$@"
