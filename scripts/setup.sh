#!/usr/bin/env bash
# Installs everything the program, its tests and its benchmarks need on Debian 12, and
# registers the FreeTDS ODBC driver under the name "SQL Server". Safe to run again.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ninja-build
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libgl-dev
  qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
  libzint-dev libzxing-dev nettle-dev libgnutls28-dev gnutls-bin
  unixodbc unixodbc-dev odbcinst tdsodbc libsqliteodbc odbc-postgresql
  postgresql sqlite3 libsqlite3-dev
  fonts-wqy-zenhei
  glabels-data
  zbar-tools poppler-utils xvfb xauth
  cups cups-client cups-filters lprint libcups2-dev ghostscript
  clang libclang-rt-14-dev
  dpkg-dev fakeroot lintian desktop-file-utils appstream
  man-db groff-base locales devscripts debootstrap
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The Chinese manual page is read, and checked, in a Chinese locale.
if ! locale -a 2>/dev/null | grep -qix 'zh_CN.utf-\?8'; then
  $SUDO sed -i 's/^# *zh_CN.UTF-8 UTF-8/zh_CN.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen || echo 'zh_CN.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen >/dev/null
fi

# Register FreeTDS as "SQL Server" so that the connection text "Driver={SQL Server};..." works.
if ! odbcinst -q -d -n "SQL Server" >/dev/null 2>&1; then
  lib=$(find /usr/lib -name libtdsodbc.so 2>/dev/null | head -n 1)
  tmp=$(mktemp)
  printf '[SQL Server]\nDescription=FreeTDS ODBC driver for Microsoft SQL Server\nDriver=%s\nUsageCount=1\n' "$lib" >"$tmp"
  $SUDO odbcinst -i -d -f "$tmp" >/dev/null
  rm -f "$tmp"
fi
