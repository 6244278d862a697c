#!/usr/bin/env bash
# Runs the README's examples as a reader who copies each block in turn would,
# so the README cannot drift from the programs. A ```sh block right after a
# "<!-- runnable -->" line is run; every other ```sh block must say why not
# ("<!-- not run: needs a display -->"). The runnable blocks run in order in
# one shell, from a folder laid out as the repository (its build/ and
# examples/), with a home folder of their own and no DELVA_COMn or DELVA_PORT set.
#   tst_readme.sh SOURCE-DIR BUILD-DIR
set -euo pipefail
source=$1
build=$(realpath "$2")
readme=$source/README.md

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/repo" "$work/home"
ln -s "$build" "$work/repo/build"
cp -r "$source/examples" "$work/repo/examples"

unmarked=$(awk '
    /^```sh$/ && previous !~ /^<!-- (runnable|not run: .+) -->$/ { print "README.md:" NR }
    { previous = $0 }
' "$readme")
if [ -n "$unmarked" ]; then
    echo "FAIL: these sh blocks are neither <!-- runnable --> nor <!-- not run: why -->:"
    echo "$unmarked"
    exit 1
fi

awk '
    /^<!-- runnable -->$/ { armed = 1; next }
    armed && /^```sh$/ { inside = 1; armed = 0; printf "\n: README.md line %d\n", NR + 1; next }
    inside && /^```$/ { inside = 0; next }
    inside { print; next }
    { armed = 0 }
' "$readme" >"$work/examples.sh"
if ! grep -q '^: README.md line' "$work/examples.sh"; then
    echo "FAIL: no <!-- runnable --> block in the README"
    exit 1
fi

# Simulators the examples leave running in the background end with the run.
cat >"$work/run.sh" <<'SCRIPT'
set -euo pipefail
trap 'kill $(jobs -p) 2>/dev/null || true; wait' EXIT
set -x
SCRIPT
cat "$work/examples.sh" >>"$work/run.sh"

cd "$work/repo"
env -u DELVA_COM1 -u DELVA_COM2 -u DELVA_COM3 -u DELVA_COM4 -u DELVA_COM5 -u DELVA_PORT -u XDG_CONFIG_HOME \
    -u DISPLAY -u WAYLAND_DISPLAY HOME="$work/home" PATH="$build/app:$build/cli:$build/sim:$PATH" \
    timeout 300 bash "$work/run.sh"
echo "PASS: every runnable example of the README"
