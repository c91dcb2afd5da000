#!/bin/bash
# Installs what Ledgora needs, builds it with its tests and runs them all.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$root/build/test" -j"$(nproc)"
cd "$root/build/test"
exec ctest --output-on-failure -j"$(nproc)" --timeout 600
