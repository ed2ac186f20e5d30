#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
cd "$root/build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" --timeout 600
# The Debian package of this build, installed and used by a user made for the test (root only).
bash "$root/scripts/test-package.sh"
# The package on a fresh minimal Debian 12, with and without its Recommends (root only).
bash "$root/scripts/test-chroot.sh"
