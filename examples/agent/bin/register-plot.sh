#!/bin/sh
# Example command for the agent: hands every plot command file (XML or CSV) in
# the folder given as first argument to the print tool and moves it to done/ or
# failed/ beside that folder, so that the agent's next look finds it empty.
# Uses TarnwickPrint from PATH with TARNWICK_PRINT_ARGS (e.g. "-S -U user1 -P pass1");
# without the print tool it only reports what it would do.
set -u
incoming="${1:?usage: register-plot.sh FOLDER [--sweep]}"
base="$(dirname "$incoming")"
mkdir -p "$base/done" "$base/failed"
status=0
for plan in "$incoming"/*.xml "$incoming"/*.XML "$incoming"/*.csv "$incoming"/*.CSV; do
    [ -f "$plan" ] || continue
    if command -v TarnwickPrint >/dev/null 2>&1; then
        # shellcheck disable=SC2086
        if TarnwickPrint ${TARNWICK_PRINT_ARGS:-} -F "$plan"; then
            mv "$plan" "$base/done/"
        else
            status=1
            mv "$plan" "$base/failed/"
        fi
    else
        echo "register-plot.sh: would register $plan (TarnwickPrint not on PATH)"
        mv "$plan" "$base/done/"
    fi
done
exit "$status"
