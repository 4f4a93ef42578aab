#!/usr/bin/env bash
# Sets up, builds and runs the game. Arguments are passed to q71
# (for example: scripts/play.sh Q71_VIDEO=headless).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
cmake -S "$top" -B "$top/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$top/build-release"
# The game looks for its "q71data" tree below the current directory, and for
# its other files below the base directory KBT names (as an installation sets
# it): unset, the folder that holds the program, the build folder here.
cd "$top/build-release"
exec ./q71 "$@"
