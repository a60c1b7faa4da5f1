#!/usr/bin/env bash
# The forwarding numbers that the cache saved are still there after the Wine server has been
# stopped normally and started again. The run's other tests keep a persistent server: one is
# started again before this script ends, whatever happens.
#   durability_test.sh BUILD_DIR
set -uo pipefail
BUILD=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
probe="$BUILD/bin/forwarding_durability_probe.exe"
# shellcheck source=/dev/null
source "$root/scripts/wine-env"

restart_server() {
    wineserver -p >/dev/null 2>&1 </dev/null
}
trap restart_server EXIT

"$root/scripts/wine-run" "$probe" save || { echo "save failed"; exit 1; }
# A plain -k lets the server write the hives before it goes; -w waits until it has.
wineserver -k
wineserver -w
restart_server
trap - EXIT
"$root/scripts/wine-run" "$probe" check
