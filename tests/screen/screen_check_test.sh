#!/usr/bin/env bash
# A test given one screen that is run on another ends at once with an error that names both
# sizes, and runs when the screen is its own; so does the host.
#   screen_check_test.sh BUILD_DIR
set -uo pipefail
BUILD=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
program="$BUILD/bin/screen_test.exe"
# shellcheck source=/dev/null
source "$root/scripts/wine-env"
err=$(mktemp)
trap 'rm -f "$err"' EXIT
status=0

# The session's screen becomes 320 x 240.
if ! RINGMOS_GEOMETRY=320x240 RINGMOS_TEST_DPI=96 "$root/scripts/wine-run" "$program" \
    --gtest_filter=StartedScreen.HasTheSizeItWasGiven >/dev/null 2>"$err"; then
    echo "the test did not pass on its own screen:"; cat "$err"; status=1
fi
# Started there by hand, without the runner, for a 240 x 320 screen.
RINGMOS_GEOMETRY=240x320 wine "$program" >/dev/null 2>"$err" </dev/null
rc=$?
if [ $rc -ne 1 ]; then
    echo "run on another screen, the test ended with $rc instead of 1"; status=1
fi
if ! grep -q 'asked for a 240x320 screen, running on 320x240' "$err"; then
    echo "the error does not name both sizes:"; cat "$err"; status=1
fi
if grep -q 'StartedScreen' "$err"; then
    echo "the tests ran before the check ended the program"; status=1
fi
# The host, started again by itself for another screen as deskrun starts it, that still gets
# the session's: it ends, naming both sizes, and starts no third time.
RINGMOS_GEOMETRY=480x800 wine "$BUILD/bin/ringmos_host.exe" options 480x800 --close \
    >/dev/null 2>"$err" </dev/null
rc=$?
if [ $rc -ne 1 ] || ! grep -q 'asked for a 480x800 screen, running on 320x240' "$err"; then
    echo "the host started again on another screen ended with $rc:"; cat "$err"; status=1
fi
exit $status
