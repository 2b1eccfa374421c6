#!/usr/bin/env bash
# Builds the release configuration and runs the game with the given options.
# With --room-server first, runs the room service's server instead (huerto-rooms; its options follow).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
target=huerto
if [[ "${1:-}" == "--room-server" ]]; then
  target=huerto-rooms
  shift
fi
"$root/scripts/install-deps.sh" >&2
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHUERTO_TESTS=OFF >/dev/null
cmake --build "$root/build/release" -j "$(nproc)" --target "$target" >&2
exec "$root/build/release/$target" "$@"
