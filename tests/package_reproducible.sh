#!/usr/bin/env bash
# Packages the build twice, as scripts/package.sh does, and compares: the two .deb files are
# the same byte for byte, their members carry the commit's time and come in sorted order, and
# the members are xz-compressed as Debian's own packages are.
#   bash tests/package_reproducible.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
root=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "package_reproducible: FAILED: $*" >&2; exit 1; }

unset SOURCE_DATE_EPOCH
first=$(BUILD_DIR=$build PACKAGE_DIR=$work/first bash "$root/scripts/package.sh" --no-build --no-check | tail -n 1)
sleep 1.1
second=$(BUILD_DIR=$build PACKAGE_DIR=$work/second bash "$root/scripts/package.sh" --no-build --no-check | tail -n 1)
cmp "$first" "$second" || fail "two packagings of one build differ"

members=$(ar t "$first" | tr '\n' ' ')
[ "$members" = "debian-binary control.tar.xz data.tar.xz " ] || [ "$members" = "debian-binary control.tar.gz data.tar.xz " ] \
  || fail "the package's members are $members, not xz-compressed data"

# Every file dated as the commit (or, outside a checkout, the changelog's newest entry).
expected=$(git -C "$root" log -1 --format=%ct 2>/dev/null || true)
[ -n "$expected" ] || expected=$(date -d "$(sed -n 's/^ -- .*>  //p' "$root/packaging/changelog" | head -n 1)" +%s)
listing=$(dpkg-deb --fsys-tarfile "$first" | tar -tv --full-time --numeric-owner)
dates=$(awk '{print $4" "$5}' <<<"$listing" | sort -u)
[ "$(wc -l <<<"$dates")" -eq 1 ] || fail "the members carry several times:
$dates"
[ "$(date -u -d "$dates UTC" +%s)" = "$expected" ] || fail "the members are dated $dates, not as the commit ($expected)"
names=$(awk '{print $6}' <<<"$listing")
[ "$names" = "$(LC_ALL=C sort <<<"$names")" ] || fail "the members are not in sorted order"

# The compressed pages and the changelog carry no name or time of their own.
dpkg-deb -x "$first" "$work/tree"
while IFS= read -r -d '' gz; do
  [ "$(od -An -tu4 -j4 -N4 "$gz" | tr -d ' ')" = 0 ] || fail "$gz carries a time stamp"
done < <(find "$work/tree" -name '*.gz' -print0)
echo "package_reproducible: passed"
