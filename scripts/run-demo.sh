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
ini="$bin/system.ini"
if ! grep -qi '^sysdb=' "$ini" 2>/dev/null; then
  if grep -qi '^\[db\]' "$ini" 2>/dev/null; then
    # Into the existing [db] section: a second one would not be read.
    awk -v sys="$demo/demo_sys.db" -v left="$demo/demo_" '
      { print }
      !done && tolower($0) ~ /^\[db\]/ { print "sysdb=" sys; print "dbleft=" left; done = 1 }
    ' "$ini" >"$ini.new" && mv "$ini.new" "$ini"
  else
    printf '[db]\nsysdb=%s\ndbleft=%s\nIsPrintPreview=1\n' "$demo/demo_sys.db" "$demo/demo_" >>"$ini"
  fi
fi
exec "$bin/barcode-labels" "$@"
