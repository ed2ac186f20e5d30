#!/usr/bin/env bash
# Builds the Debian package of the program into build/package/ (or $BUILD_DIR/package/) and
# checks it: lintian, desktop-file-validate and appstreamcli validate. Prints the .deb's path
# on the last line.
#   bash scripts/package.sh            set up, build, package and check
#   bash scripts/package.sh --no-build package and check an existing build folder
#   bash scripts/package.sh --no-build --no-check   package only
# PACKAGE_DIR puts the package elsewhere than $BUILD_DIR/package.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
out=${PACKAGE_DIR:-$build/package}
check=1
[ "${2:-}" = "--no-check" ] && check=0

if [ "${1:-}" != "--no-build" ]; then
  bash "$root/scripts/setup.sh"
  bash "$root/scripts/build.sh"
fi
[ -f "$build/CPackConfig.cmake" ] || { echo "package.sh: $build is no configured build folder" >&2; exit 2; }

# The same commit packaged twice gives the same bytes: every member carries the commit's time.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct 2>/dev/null || true)
  # Outside a git checkout: the time of the changelog's newest entry.
  [ -n "$SOURCE_DATE_EPOCH" ] || SOURCE_DATE_EPOCH=$(date -d "$(sed -n 's/^ -- .*>  //p' "$root/packaging/changelog" | head -n 1)" +%s)
fi
export SOURCE_DATE_EPOCH

rm -rf "$out"
# Only the installed files' targets are needed, so this works from a build folder of tests too.
cmake --build "$build" --target barcode-labels template_store translations icons documents -j "$(nproc)" >/dev/null
(cd "$build" && cpack -G DEB --config CPackConfig.cmake -B "$out" >/dev/null)
rm -rf "$out/_CPack_Packages"
deb=$(ls "$out"/barcode-labels_*.deb)
if [ "$check" -eq 0 ]; then
  echo "$deb"
  exit 0
fi

# The package's own files, as installed.
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
desktop-file-validate "$unpacked"/usr/share/applications/*.desktop
# Built as Debian's packages are: stack protector, fortified calls, RELRO, immediate binding, PIE
# (control-flow protection, which no binary of Debian 12 can carry, is not asked for).
hardening-check --quiet --nocfprotection "$unpacked"/usr/bin/barcode-labels >&2
appstreamcli validate --no-net --pedantic "$unpacked"/usr/share/metainfo/*.metainfo.xml >/dev/null

# Tags accepted, each with its reason in README.md (section "The Debian package").
accepted=(
)
suppress=()
[ ${#accepted[@]} -gt 0 ] && suppress=(--suppress-tags "$(IFS=,; echo "${accepted[*]}")")
lintian --fail-on error,warning "${suppress[@]}" "$deb" >&2
echo "$deb"
