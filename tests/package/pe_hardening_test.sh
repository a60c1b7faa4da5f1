#!/usr/bin/env bash
# ringmos.dll, stripped as it is installed, asks to be loaded at any address with data that never
# runs, and has no section both writable and executable; copies with each property undone show
# that the check sees it.
#   pe_hardening_test.sh BUILD_DIR
set -euo pipefail
BUILD=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
echo "read by $("$root/scripts/pe-info" version)"

faults() { # FILE: one line for each property missing
    local flags
    flags=$("$root/scripts/pe-info" characteristics "$1")
    for flag in DYNAMIC_BASE NX_COMPAT; do
        grep -qx "$flag" <<<"$flags" || echo "$flag not set"
    done
    "$root/scripts/pe-info" sections "$1" | awk '$3 ~ /w/ && $3 ~ /x/ { print $1 " writable and executable" }'
}

expect() { # CASE FILE EXPECTED_LINES
    local out
    out=$(faults "$2")
    if [ "$out" != "$3" ]; then
        printf 'FAIL %s: found\n%s\nwanted\n%s\n' "$1" "${out:-(nothing)}" "${3:-(nothing)}" >&2
        failed=1
    else
        echo "ok   $1"
    fi
}

# A copy of the stripped library with its header's flags cleared or a section's rights added.
patched() { # NAME PYTHON_STATEMENT, with pe the opened copy
    /usr/bin/python3 - "$tmp/ringmos.dll" "$tmp/$1.dll" "$2" <<'PY'
import sys
import pefile
pe = pefile.PE(sys.argv[1])
exec(sys.argv[3])
pe.write(sys.argv[2])
PY
    echo "$tmp/$1.dll"
}

i686-w64-mingw32-strip --strip-all -o "$tmp/ringmos.dll" "$BUILD/bin/ringmos.dll"
expect "ringmos.dll stripped" "$tmp/ringmos.dll" ""
expect "without DYNAMIC_BASE" "$(patched no_dynamic_base 'pe.OPTIONAL_HEADER.DllCharacteristics &= ~0x40')" \
    "DYNAMIC_BASE not set"
expect "without NX_COMPAT" "$(patched no_nx_compat 'pe.OPTIONAL_HEADER.DllCharacteristics &= ~0x100')" \
    "NX_COMPAT not set"
expect "data made executable" \
    "$(patched wx 'next(s for s in pe.sections if s.Name.rstrip(b"\0") == b".data").Characteristics |= 0x20000000')" \
    ".data writable and executable"
exit $failed
