#!/usr/bin/env bash
# The resource-call check passes on the library's folders, and fails on a copy with one call
# that reaches Win32 directly, naming the file and the line: a qualified ::LoadStringW in
# options_ui/, and a bare FindResourceW in a namespace of forwarding/.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
check="$root/scripts/check-resource-calls"
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
status=0
if ! "$check"; then
    echo "the library's own folders fail the check" >&2
    status=1
fi

# seed FILE FROM TO EXPECTED: the copy with FROM replaced by TO in FILE fails, naming EXPECTED.
seed() {
    rm -rf "${copy:?}"/*
    cp -r "$root"/settings "$root"/ui_shared "$root"/forwarding "$root"/options_ui "$copy"
    if ! grep -qF "$2" "$copy/$1"; then
        echo "$1 no longer holds: $2" >&2
        status=1
        return
    fi
    sed -i "s|$2|$3|" "$copy/$1"
    out=$("$check" "$copy" 2>&1)
    rc=$?
    echo "$out"
    if [ $rc -ne 1 ] || ! grep -qF "check-resource-calls: $1:$4 does not go through desktop::" <<<"$out"; then
        echo "not caught (exit $rc): $3 in $1" >&2
        status=1
    fi
}

seed options_ui/options_page.cpp 'desktop::LoadText(g_hResInstance, IDS_LARGE_SHOW_NAME, text)' \
    '::LoadStringW(g_hResInstance, IDS_LARGE_SHOW_NAME, text, 260)' \
    "$(grep -n 'IDS_LARGE_SHOW_NAME, text' "$root/options_ui/options_page.cpp" | cut -d: -f1): ::LoadStringW"
seed forwarding/modal_dialog.cpp 'desktop::FindResourceW(' 'FindResourceW(' \
    "$(grep -n 'desktop::FindResourceW(' "$root/forwarding/modal_dialog.cpp" | cut -d: -f1): FindResourceW"
exit $status
