#!/usr/bin/env bash
# The Debian packages install into a scratch prefix, the phone application example builds
# against them with find_package and the mingw toolchain, and runs under Wine.
#   example_test.sh BUILD_DIR
set -euo pipefail
BUILD=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
scratch="$BUILD/example-prefix"
example="$BUILD/example"

rm -rf "$BUILD/packages" "$scratch" "$example"
(cd "$BUILD" && cpack -G DEB >/dev/null)
for deb in "$BUILD"/packages/*.deb; do
    dpkg-deb -x "$deb" "$scratch"
done
prefix="$scratch/usr/i686-w64-mingw32"

cmake -S "$root/examples/phone-app" -B "$example" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
    -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
found=$(sed -n 's/^ringmos_DIR:PATH=//p' "$example/CMakeCache.txt")
if [ "$found" != "$prefix/lib/cmake/ringmos" ]; then
    echo "find_package took ringmos from '$found', not from the scratch prefix" >&2
    exit 1
fi
cmake --build "$example" >/dev/null
for dll in ringmos aygshell coredll QEX3GVT; do
    cmp "$prefix/bin/$dll.dll" "$example/$dll.dll"
done
imports=$(i686-w64-mingw32-objdump -p "$example/phone_app.exe")
if ! grep -q 'DLL Name: ringmos.dll' <<<"$imports"; then
    echo "phone_app.exe does not import ringmos.dll" >&2
    exit 1
fi

out=$("$root/scripts/wine-run" "$example/phone_app.exe")
echo "$out"
for line in '^brightness [1-5]' '^battery [0-9]+%' '^video call: mute video [0-9]+, view mode' \
    '^video call forwarding (on|off), SIM '; do
    grep -qE "$line" <<<"$out" || { echo "missing: $line" >&2; exit 1; }
done
