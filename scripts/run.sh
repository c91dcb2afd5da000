#!/bin/bash
# Installs what Ledgora needs, builds a release build, makes the ledger
# beside the executable (when missing) and starts the program.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release
cmake --build "$root/build/release" -j"$(nproc)" --target Ledgora ledgora-mkdb
"$root/build/release/bin/ledgora-mkdb" "$root/build/release/bin"
exec "$root/build/release/bin/Ledgora"
