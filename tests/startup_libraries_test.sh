#!/usr/bin/env bash
# linzor-report starts with the C library alone: every start of the command maps in each
# library it NEEDs, and mapping ICU (with the shared C++ runtime it pulls in), ISA-L, zlib or
# brotli costs a small page's report several times over. Those are opened with dlopen when a
# run first needs them (platform/IdnaLibrary, platform/InflateLibraries, the HTTP client);
# the C++ runtime is linked in statically. A NEEDED entry beyond libc, libm and the dynamic
# loader means one of them got linked again.
# The desktop program and the Python module may need the C++ runtime and Qt, but not the
# libraries that are opened at run time.
#   startup_libraries_test.sh LINZOR_REPORT [OTHER_PROGRAM_OR_MODULE...]
set -uo pipefail
export LC_ALL=C
program=$1
shift
status=0

needed() {
    readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'
}

list=$(needed "$program") || { echo "FAIL: readelf could not read $program" >&2; exit 1; }
[[ -n $list ]] || { echo "FAIL: no NEEDED entries read from $program" >&2; exit 1; }
while read -r library; do
    case $library in
        libc.so.* | libm.so.* | ld-linux*.so.*) ;;
        # The runtimes of a sanitizer build belong to the build, not to a feature.
        libasan.so.* | libubsan.so.* | libtsan.so.* | liblsan.so.*) ;;
        *)
            echo "FAIL: $program needs $library at its start; only libc, libm and the" \
                "dynamic loader belong there (open it when first needed, as platform/ does)" >&2
            status=1
            ;;
    esac
done <<<"$list"

for other in "$@"; do
    # A program or module this build does not make is named as an empty argument.
    [[ -n $other ]] || continue
    while read -r library; do
        case $library in
            libicu* | libisal* | libbrotli* | libz.so.* | libcurl*)
                echo "FAIL: $other links $library, which platform/ opens when first needed" >&2
                status=1
                ;;
        esac
    done <<<"$(needed "$other")"
done
exit $status
