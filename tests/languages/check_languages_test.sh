#!/usr/bin/env bash
# The translator's check passes on the build's modules, and fails on a copy of the German one
# with one difference of each kind, naming the module, the id and the difference.
#   check_languages_test.sh BUILD SEEDED_MODULE
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
check="$root/scripts/check-languages"
status=0
if ! "$check" "$1"; then
    echo "the build's own modules fail the check" >&2
    status=1
fi
out=$("$check" "$1" "$2" 2>&1)
rc=$?
echo "$out"
if [ $rc -ne 1 ]; then
    echo "the seeded module passed (exit $rc)" >&2
    status=1
fi
for fault in 'string 7600 is missing' 'string 7999 is not in English' \
    "template 7308 control 7209: directives \['%lu', '%s'\], English has \['%s', '%lu'\]" \
    'template 7301: control 4 is id 7204 class 128 style 0x50010002, English has id 7204 class 128 style 0x50010003' \
    'string 7408: text of 7408 has 80 characters, more than the 63 the library reads'; do
    if ! grep -q "check-languages: ringmos.dll.0407.mui: $fault" <<<"$out"; then
        echo "not named: $fault" >&2
        status=1
    fi
done
exit $status
