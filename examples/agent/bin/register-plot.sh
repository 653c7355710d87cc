#!/bin/sh
# Example command for the agent: registers every plot command file (XML or CSV) that
# waits in the folder given as first argument.
#
#   register-plot.sh INCOMING
#
# Each file is first claimed: renamed into a folder of its own under claimed/ beside
# INCOMING. A rename is atomic, so when two copies of this script (or two agent rows)
# look at the same folder at the same moment, each file goes to exactly one of them.
# TarnwickPrint then takes the claimed file and leaves its run log (and, after a
# failure, the plot file itself) in that folder's Comlog/. The whole folder then moves
# to done/ (registered), or to failed/ (nothing registered, or registered with errors
# that the log names: the exit status of TarnwickPrint is 56 or 156).
#
# TarnwickPrint is $TARNWICK_PRINT, else the one in PATH; its arguments before -F come
# from TARNWICK_PRINT_ARGS (e.g. "-S -U user1 -P pass1").
#
# Exit status: 0 when every file was registered cleanly (or there was none), 1 when a
# file failed or was registered with errors, 2 when TarnwickPrint cannot be found (the
# files are then left where they are).
set -u
incoming="${1:?usage: register-plot.sh INCOMING}"
base="$(cd "$(dirname "$incoming")" && pwd)"
claimed="$base/claimed"
print="${TARNWICK_PRINT:-$(command -v TarnwickPrint || true)}"
if [ -z "$print" ] || [ ! -x "$print" ]; then
    echo "register-plot.sh: TarnwickPrint not found (set TARNWICK_PRINT or PATH); nothing registered" >&2
    exit 2
fi
mkdir -p "$claimed" "$base/done" "$base/failed" || exit 2

status=0
for plan in "$incoming"/*; do
    [ -f "$plan" ] || continue
    case "$plan" in
        *.[xX][mM][lL] | *.[cC][sS][vV]) ;;
        *) continue ;;
    esac
    name="$(basename "$plan")"
    slot="$(mktemp -d "$claimed/$(date +%Y%m%d%H%M%S).XXXXXX")" || { status=1; continue; }
    # Another copy took the file first: nothing to do here.
    if ! mv "$plan" "$slot/$name" 2>/dev/null; then
        rmdir "$slot"
        continue
    fi
    # shellcheck disable=SC2086
    "$print" ${TARNWICK_PRINT_ARGS:-} -F "$slot/$name"
    result=$?
    if [ "$result" -eq 0 ]; then
        mv "$slot" "$base/done/"
    else
        status=1
        echo "register-plot.sh: $name: TarnwickPrint exit status $result; see $base/failed/$(basename "$slot")/Comlog" >&2
        mv "$slot" "$base/failed/"
    fi
done
exit "$status"
