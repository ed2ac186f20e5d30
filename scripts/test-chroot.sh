#!/usr/bin/env bash
# Installs the Debian package built from build/ (or $BUILD_DIR) on a fresh minimal Debian 12
# (a debootstrap chroot from the mirror this machine's apt uses) and uses it as a clerk who is
# not root and has no display, first without the package's Recommends, then with them:
#   without: --version; a look-up says that the SQL Server driver is missing and names
#            tdsodbc; printing to a printer says that no printing system is installed and
#            names cups;
#   with:    a look-up through Debian's FreeTDS, with nothing but [db] in system.ini (no
#            odbc_driver, the connection encrypted and its certificate checked against the
#            system's authorities), against the scripted SQL Server (tests/tdsserve), and
#            a print of its goods to PDF.
# Each time the user's files are private, no ~/.odbc.ini and no FreeTDS folder is left.
# Skipped (exit 0, with the reason) where it cannot run: not root, no debootstrap, no Debian
# mirror in apt's sources.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}

skip() { echo "test-chroot: SKIPPED: $*"; exit 0; }
fail() { echo "test-chroot: FAILED: $*" >&2; exit 1; }
step() { echo "test-chroot: $*"; }

[ "$(id -u)" -eq 0 ] || skip "making a chroot needs root"
command -v debootstrap >/dev/null || skip "debootstrap is missing (scripts/setup.sh installs it)"
[ -x "$build/bin/tdsserve" ] || fail "no $build/bin/tdsserve: build first"

# The mirror apt already uses for bookworm.
mirror=$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
[ -n "$mirror" ] || mirror=$(awk '$1 == "deb" && $3 ~ /^bookworm$/ {print $2; exit}' /etc/apt/sources.list 2>/dev/null || true)
[ -n "$mirror" ] || skip "apt's sources name no Debian mirror for bookworm"

deb=$(bash "$root/scripts/package.sh" --no-build --no-check | tail -n 1)
work=$(mktemp -d /var/tmp/barcode-labels-chroot.XXXXXX)
target=$work/root
server_pid=
cleanup() {
  set +e
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
  for mount in dev/pts dev proc; do
    mountpoint -q "$target/$mount" && umount -l "$target/$mount"
  done
  rm -rf "$work"
}
trap cleanup EXIT

step "debootstrap --variant=minbase bookworm"
debootstrap --variant=minbase bookworm "$target" "$mirror" >"$work/debootstrap.log" 2>&1 \
  || { tail -n 20 "$work/debootstrap.log" >&2; fail "debootstrap"; }
mount -t proc proc "$target/proc"
mount --bind /dev "$target/dev"
mount --bind /dev/pts "$target/dev/pts"
# Packages do not start services in the chroot.
printf '#!/bin/sh\nexit 101\n' >"$target/usr/sbin/policy-rc.d"
chmod 755 "$target/usr/sbin/policy-rc.d"

as_root() { chroot "$target" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8 "$@"; }
apt_install() { as_root apt-get install -y -q -o DPkg::Lock::Timeout=600 "$@" >>"$work/apt.log" 2>&1 || { tail -n 30 "$work/apt.log" >&2; fail "apt-get install $*"; }; }
home=/home/clerk
# As the clerk: no display, nothing of this shell's environment.
as_clerk() { chroot "$target" runuser -u clerk -- env -i HOME=$home PATH=/usr/bin:/bin LC_ALL=C.UTF-8 "$@"; }

step "installing the package without its Recommends"
cp "$deb" "$target/tmp/"
apt_install --no-install-recommends "/tmp/$(basename "$deb")"
as_root useradd -m -d "$home" -s /bin/sh clerk

out=$(as_clerk barcode-labels --version) || fail "--version: exit status $?"
[[ "$out" == "barcode-labels "* ]] || fail "--version printed: $out"

# The scripted SQL Server on this machine's loopback, which the chroot shares.
mkdir "$work/server"
coproc SERVER { "$build/bin/tdsserve" "$work/server"; }
server_pid=$SERVER_PID
read -r -t 60 port <&"${SERVER[0]}" || fail "the scripted SQL Server did not start"

# Nothing but [db]: the server, the login, the system database and the account-set prefix.
enc() { as_clerk barcode-labels --encipher "$1"; }
ini="[db]
serverip=$(enc "127.0.0.1,$port")
name=$(enc sa)
pwd=$(enc pw)
sysdb=KalvexSys
dbleft=acc_"
# The first run makes the user's folders and an empty system.ini, which the clerk then fills.
as_clerk barcode-labels --lookup barcode 6901028075862 >/dev/null 2>&1 || true
[ -f "$target$home/.config/barcode-labels/system.ini" ] || fail "the first run made no system.ini"
as_clerk sh -c "cat >>$home/.config/barcode-labels/system.ini" <<<"$ini"

private_files() {
  local mode
  for folder in .config .config/barcode-labels; do
    mode=$(stat -c %a "$target$home/$folder")
    [ "$mode" = 700 ] || fail "$home/$folder has mode $mode"
  done
  mode=$(stat -c %a "$target$home/.config/barcode-labels/system.ini")
  [ "$mode" = 600 ] || fail "system.ini has mode $mode"
  [ ! -e "$target$home/.odbc.ini" ] || fail "the program left $home/.odbc.ini"
  ! ls -d "$target"/tmp/barcode-labels-* >/dev/null 2>&1 || fail "the program left its FreeTDS folder in /tmp"
}

step "a look-up without the SQL Server driver"
status=0
err=$(as_clerk barcode-labels --lookup barcode 6901028075862 2>&1 >/dev/null) || status=$?
[ "$status" -eq 2 ] || fail "the look-up without tdsodbc exited $status: $err"
grep -q tdsodbc <<<"$err" || fail "the look-up without tdsodbc does not name it: $err"

step "printing without a printing system"
status=0
err=$(as_clerk barcode-labels --print barcode 6901028075862 --template 标准模板 --printer Labels 2>&1 >/dev/null) || status=$?
[ "$status" -eq 3 ] || fail "printing without cups exited $status: $err"
grep -q '没有安装打印系统' <<<"$err" && grep -qw cups <<<"$err" || fail "printing without cups does not say so: $err"
private_files

step "installing the package's Recommends"
recommends=$(dpkg-deb -f "$deb" Recommends | tr -d ',')
apt_install --no-install-recommends $recommends ca-certificates
# The server's authority joins the system's, as a shop's own would.
cp "$work/server/ca.pem" "$target/usr/local/share/ca-certificates/kalvex-test.crt"
as_root update-ca-certificates >/dev/null 2>&1

step "a look-up through Debian's FreeTDS"
out=$(as_clerk barcode-labels --paths) || fail "--paths: exit status $?"
grep -q 'ODBC 驱动：FreeTDS' <<<"$out" || fail "--paths does not name FreeTDS:
$out"
out=$(as_clerk barcode-labels --lookup barcode 6901028075862 2>&1) || fail "--lookup through FreeTDS: $out"
grep -q '^A001,冰红茶' <<<"$out" || fail "the look-up found nothing:
$out"

step "a print to PDF"
out=$(as_clerk barcode-labels --print barcode 6901028075862 --template 标准模板 --pdf $home/labels.pdf 2>&1) \
  || fail "--print --pdf: $out"
[ "$(head -c 5 "$target$home/labels.pdf")" = "%PDF-" ] || fail "$home/labels.pdf is no PDF"
private_files
echo "test-chroot: passed"
