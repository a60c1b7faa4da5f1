#!/usr/bin/env bash
# A plain install gives the library's files and its package configuration, not the stand-ins;
# the Debian packages carry the project's version and install into a scratch prefix; the phone
# application example builds against them with find_package and the mingw toolchain, and runs
# under Wine.
#   example_test.sh BUILD_DIR VERSION
set -euo pipefail
BUILD=$(cd "$1" && pwd)
version=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
plain="$BUILD/install-plain"
scratch="$BUILD/example-prefix"
example="$BUILD/example"

rm -rf "$plain" "$BUILD/packages" "$scratch" "$example"
cmake --install "$BUILD" --prefix "$plain" >/dev/null
installed=$(cd "$plain" && find . -type f | sort | tr '\n' ' ')
expected="./bin/ringmos.dll ./bin/ringmos.dll.0404.mui ./bin/ringmos.dll.0407.mui ./bin/ringmos.dll.0409.mui \
./bin/ringmos.dll.0411.mui ./bin/ringmos.dll.0412.mui ./bin/ringmos.dll.0804.mui ./bin/ringmos.dll.debug ./include/ringmos.h ./lib/cmake/ringmos/ringmosConfig.cmake \
./lib/cmake/ringmos/ringmosConfigVersion.cmake ./lib/libringmos.a ./lib/ringmos.def "
if [ "$installed" != "$expected" ]; then
    echo "cmake --install installed: $installed" >&2
    exit 1
fi

(cd "$BUILD" && cpack -G DEB >/dev/null)
for package in libringmos-mingw-w64-dev ringmos-standins-mingw-w64; do
    deb="$BUILD/packages/${package}_${version}-1_all.deb"
    [ "$(dpkg-deb --field "$deb" Version)" = "$version-1" ] || { echo "$deb: wrong version" >&2; exit 1; }
    dpkg-deb -x "$deb" "$scratch"
done
prefix="$scratch/usr/i686-w64-mingw32"

configured=$(cmake -S "$root/examples/phone-app" -B "$example" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" -DCMAKE_PREFIX_PATH="$prefix")
grep -q "ringmos $version with the stand-ins" <<<"$configured" || {
    echo "the package configuration does not say version $version:" >&2
    echo "$configured" >&2
    exit 1
}
found=$(sed -n 's/^ringmos_DIR:PATH=//p' "$example/CMakeCache.txt")
if [ "$found" != "$prefix/lib/cmake/ringmos" ]; then
    echo "find_package took ringmos from '$found', not from the scratch prefix" >&2
    exit 1
fi
cmake --build "$example" >/dev/null
for file in ringmos.dll aygshell.dll coredll.dll QEX3GVT.dll ringmos.dll.0404.mui ringmos.dll.0407.mui \
    ringmos.dll.0409.mui ringmos.dll.0411.mui ringmos.dll.0412.mui ringmos.dll.0804.mui; do
    cmp "$prefix/bin/$file" "$example/$file"
done
imports=$("$root/scripts/pe-info" dlls "$example/phone_app.exe")
if ! grep -qx 'ringmos.dll' <<<"$imports"; then
    echo "phone_app.exe does not import ringmos.dll" >&2
    exit 1
fi

out=$("$root/scripts/wine-run" "$example/phone_app.exe")
echo "$out"
for line in '^brightness [1-5]' '^battery [0-9]+%' '^video call: mute video [0-9]+, view mode' \
    '^video call forwarding (on|off), SIM '; do
    grep -qE "$line" <<<"$out" || { echo "missing: $line" >&2; exit 1; }
done

# Once in German, as a German user's machine runs it: the sheet binds the German module found
# beside the installed library (the library says so on its debug channel), then is ended. The
# program runs under Wine directly, so that its debug output can be read while it runs.
log="$BUILD/example-german.log"
(
    BUILD="$BUILD"
    # shellcheck source=/dev/null
    source "$root/scripts/wine-env"
    export LOCPATH="$BUILD/locales" LC_ALL=de_DE.UTF-8 WINEDEBUG=warn+seh
    exec wine "$example/phone_app.exe" options >/dev/null 2>"$log" </dev/null
) &
program=$!
bound=0
for _ in $(seq 300); do
    if grep -q 'ringmos.dll.0407.mui bound for language 0407' "$log" 2>/dev/null; then
        bound=1
        break
    fi
    sleep 0.1
done
# The sheet waits for its user: the program this script started is ended by its id.
kill "$program" 2>/dev/null || true
wait "$program" 2>/dev/null || true
if [ "$bound" = 0 ]; then
    echo "in German the example's sheet did not bind ringmos.dll.0407.mui:" >&2
    cat "$log" >&2
    exit 1
fi
echo "in German: ringmos.dll.0407.mui bound beside the installed library"
