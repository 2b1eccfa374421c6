#!/usr/bin/env bash
# Builds the release configuration and runs the game with the given options.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh" >&2
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHUERTO_TESTS=OFF >/dev/null
cmake --build "$root/build/release" -j "$(nproc)" --target huerto >&2
exec "$root/build/release/huerto" "$@"
