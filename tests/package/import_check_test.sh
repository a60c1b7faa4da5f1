#!/usr/bin/env bash
# scripts/check-imports against import tables whose contents are known: each case gives a
# module, the list it is checked against, and the exact lines the check prints (none: it passes).
#   import_check_test.sh BUILD_DIR [without-library]
set -euo pipefail
BUILD=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
echo "read by $("$root/scripts/pe-info" version)"

check() { # CASE MODULE LIST_TEXT EXPECTED_LINES
    printf '%s\n' "$3" >"$tmp/list"
    local out status=0
    out=$("$root/scripts/check-imports" "$2" "$tmp/list" 2>&1) || status=$?
    out=${out//$tmp\/list/LIST}
    local want_status=0
    [ -z "$4" ] || want_status=1
    if [ "$out" != "$4" ] || [ "$status" != "$want_status" ]; then
        echo "FAIL $1: exit $status, printed:" >&2
        echo "${out:-(nothing)}" >&2
        echo "wanted exit $want_status, printed:" >&2
        echo "${4:-(nothing)}" >&2
        failed=1
    else
        echo "ok   $1"
    fi
}

seed=$BUILD/bin/import_seed.dll
check "every import listed; modules match in any case" "$seed" \
    "KERNEL32.DLL GetTickCount  # why
user32.dll MessageBeep" ""
check "an import outside the list" "$seed" "kernel32.dll GetTickCount" \
    "check-imports: import_seed.dll imports MessageBeep from user32.dll, which LIST does not list"
check "a listed function no longer imported" "$seed" "kernel32.dll GetTickCount
kernel32.dll Sleep
user32.dll MessageBeep" \
    "check-imports: LIST lists kernel32.dll Sleep, which import_seed.dll no longer imports"
check "an import by ordinal" "$BUILD/bin/ordinal_seed.dll" "kernel32.dll GetTickCount" \
    "check-imports: ordinal_seed.dll imports #7 from seed_ordinals.dll, which LIST does not list"

if [ "${2:-}" = without-library ]; then
    echo "skip ringmos.dll: built with coverage counters"
    exit $failed
fi
# The library against its own list, and against the list less one line and plus one.
list=$(cat "$root/settings/ringmos.imports")
grep -qx 'advapi32.dll RegFlushKey' <<<"$list"
dll=$BUILD/bin/ringmos.dll
check "ringmos.dll against its list" "$dll" "$list" ""
check "ringmos.dll, its list less one import" "$dll" "$(grep -vx 'advapi32.dll RegFlushKey' <<<"$list")" \
    "check-imports: ringmos.dll imports RegFlushKey from advapi32.dll, which LIST does not list"
check "ringmos.dll, its list plus one" "$dll" "$list
user32.dll MessageBeep" \
    "check-imports: LIST lists user32.dll MessageBeep, which ringmos.dll no longer imports"
exit $failed
