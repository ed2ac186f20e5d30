#!/usr/bin/env bash
# Installs the Debian package built from build/ (or $BUILD_DIR) and uses it as a clerk would:
# a user made for the test, with a home of its own and no display, runs --version, --paths,
# a look-up and a print to PDF on the demo account sets. Checks that the user's files land in
# the user's XDG folders, private to the user, that the administrator's install.ini in
# /etc/barcode-labels is read before the user's own, and that nothing under /usr changed.
# Removes the package, the user and the administrator's folder afterwards.
# Skipped (exit 0, with the reason) where it cannot run: not root, or a package, a folder in
# /etc or a user of its own that it would replace.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# The usual mask of a session, which leaves new files readable by all: the program's own files
# must be private whatever the mask.
umask 022
build=${BUILD_DIR:-$root/build}

skip() { echo "test-package: SKIPPED: $*"; exit 0; }
fail() { echo "test-package: FAILED: $*" >&2; exit 1; }

[ "$(id -u)" -eq 0 ] || skip "installing a package and making a user for the test need root"
for tool in dpkg apt-get useradd userdel runuser; do
  command -v "$tool" >/dev/null || skip "$tool is missing"
done
if dpkg-query -W -f='${Status}' barcode-labels 2>/dev/null | grep -q "installed"; then
  skip "a barcode-labels package is installed already, and the test would replace and remove it"
fi
[ ! -e /etc/barcode-labels ] || skip "/etc/barcode-labels exists already, and the test would replace it"
[ -f "$build/demo/demo_sys.db" ] || fail "no demo account sets in $build/demo: build first"

deb=$(bash "$root/scripts/package.sh" --no-build | tail -n 1)
echo "test-package: installing $deb"

user=bltest$$
work=$(mktemp -d)
chmod 755 "$work"
home=$work/home
installed=0
cleanup() {
  set +e
  [ "$installed" -eq 1 ] && dpkg -r barcode-labels >/dev/null
  rm -rf /etc/barcode-labels
  id "$user" >/dev/null 2>&1 && userdel -r "$user" >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

export DEBIAN_FRONTEND=noninteractive
installed=1
if ! dpkg -i "$deb" >/dev/null; then
  apt-get -o DPkg::Lock::Timeout=600 -f install -y -q --no-install-recommends >/dev/null
fi
dpkg --verify barcode-labels || fail "the package's files differ from the package just installed"

useradd -m -d "$home" -s /bin/sh "$user"
cp -r "$build/demo" "$home/demo"
chown -R "$user:" "$home/demo"

# The administrator names the ODBC driver; the user's own install.ini names another one,
# which must lose, and the attributes, which the administrator's file leaves out.
mkdir -p /etc/barcode-labels
printf '[install]\nodbc_driver=SQLite3\n' >/etc/barcode-labels/install.ini

# As the user, on no display and with nothing of this shell's environment.
as_user() {
  runuser -u "$user" -- env -i HOME="$home" PATH=/usr/bin:/bin LC_ALL=C.UTF-8 "$@"
}
program() { as_user barcode-labels "$@"; }

out=$(program --version) || fail "--version: exit status $?"
[[ "$out" == "barcode-labels "* ]] || fail "--version printed: $out"

out=$(program --paths) || fail "--paths: exit status $?"
for expected in "$home/.config/barcode-labels/system.ini" "$home/.local/share/barcode-labels/barcode.mdb" \
                "/etc/barcode-labels/install.ini" "$home/.config/barcode-labels/install.ini" \
                "/usr/share/barcode-labels/barcode.mdb"; do
  grep -qF "$expected" <<<"$out" || fail "--paths does not name $expected:
$out"
done
[ ! -e "$home/.config/barcode-labels" ] && [ ! -e "$home/.local/share/barcode-labels" ] \
  || fail "--paths created folders"

program --help >/dev/null || fail "--help: exit status $?"

# A first look-up without settings: it finds nothing to connect to, and leaves its folder and
# system.ini readable by the user alone.
program --lookup barcode 6901028075862 >/dev/null 2>&1 || true
ini=$home/.config/barcode-labels/system.ini
[ -f "$ini" ] || fail "no $ini after the first run"
[ "$(stat -c %a "$ini")" = 600 ] || fail "$ini has mode $(stat -c %a "$ini"), not 600"
[ "$(stat -c %a "$home/.config/barcode-labels")" = 700 ] || fail "the settings folder is not private"
as_user sh -c "printf '[install]\nodbc_driver=NoSuchDriver\nodbc_attributes=NoCreat=1;\n' >'$home/.config/barcode-labels/install.ini'"
as_user sh -c "printf '[db]\nsysdb=%s\ndbleft=%s\n' '$home/demo/demo_sys.db' '$home/demo/demo_' >>'$ini'"

out=$(program --lookup barcode 6901028075862) || fail "--lookup: exit status $?"
grep -q 6901028075862 <<<"$out" || fail "--lookup found nothing:
$out"

pdf=$home/labels.pdf
program --print barcode 6901028075862 --template 标准模板 --pdf "$pdf" || fail "--print --pdf: exit status $?"
[ "$(head -c 5 "$pdf")" = "%PDF-" ] || fail "$pdf is no PDF"
store=$home/.local/share/barcode-labels/barcode.mdb
[ -f "$store" ] || fail "the starter template store was not copied to $store"
cmp -s "$store" /usr/share/barcode-labels/barcode.mdb || fail "$store differs from the starter store"
[ "$(stat -c %a "$store")" = 600 ] || fail "$store has mode $(stat -c %a "$store"), not 600"

owned=$(find /usr -xdev -user "$user" 2>/dev/null | head -n 5)
[ -z "$owned" ] || fail "the user wrote under /usr: $owned"
dpkg --verify barcode-labels || fail "the package's files changed while the program ran"

dpkg -r barcode-labels >/dev/null
installed=0
[ ! -e /usr/bin/barcode-labels ] || fail "dpkg -r left /usr/bin/barcode-labels"
echo "test-package: passed"
