#!/bin/bash
# Installs what Ledgora needs, builds a release build, copies the program
# into its own folder outside the source tree ($LEDGORA_HOME, ~/Ledgora by
# default), makes the ledger there when missing and starts it from there.
# The ledger and its settings live in that folder; neither is overwritten.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd -P)"
home="$(realpath -m -- "${LEDGORA_HOME:-$HOME/Ledgora}")"
case "$home/" in
  "$root/"*)
    echo "run.sh: $home lies inside the source tree $root, where a rebuild or" \
         "'rm -rf build' could take the ledger with it; set LEDGORA_HOME to a folder outside it" >&2
    exit 1
    ;;
esac

bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release
cmake --build "$root/build/release" -j"$(nproc)" --target Ledgora ledgora-mkdb

mkdir -p -m 700 -- "$home"
# A copy under a new name renamed over the old one: a running old copy
# keeps its own file.
for program in Ledgora ledgora-mkdb; do
  copy="$(mktemp -- "$home/.$program.XXXXXX")"
  if ! { cp -- "$root/build/release/bin/$program" "$copy" && chmod 755 -- "$copy" && mv -f -- "$copy" "$home/$program"; }; then
    rm -f -- "$copy"
    exit 1
  fi
done
"$home/ledgora-mkdb" "$home"
echo "Ledgora and its ledger are in $home; start it again with $home/Ledgora"
exec "$home/Ledgora"
