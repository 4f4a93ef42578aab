#!/usr/bin/env bash
# Checks that no library includes a header of a layer above it:
# platform/ includes nothing of the game, core/ only core/ and platform/,
# the subsystems never include start/ (the start-up chain at the top).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bad=0
check() {  # folder, allowed include prefixes (regex)
    local folder=$1 allowed=$2 hits
    [ -d "$folder" ] || return 0
    hits=$(grep -rnE '^#include "' "$folder" --include='*.h' --include='*.cpp' | grep -vE "#include \"($allowed)/" || true)
    if [ -n "$hits" ]; then
        echo "layer check: $folder/ includes a header of a higher layer:"
        echo "$hits"
        bad=1
    fi
}
check platform 'platform'
check core 'core|platform'
for folder in sim missions flight ai render hwacl cockpit avionics input sound gui planner campaign net acmi kbtlib; do
    hits=$(grep -rnE '^#include "start/' "$folder" --include='*.h' --include='*.cpp' 2>/dev/null || true)
    if [ -n "$hits" ]; then
        echo "layer check: $folder/ includes the start-up chain:"
        echo "$hits"
        bad=1
    fi
done
exit $bad
