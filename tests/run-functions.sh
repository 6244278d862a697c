#!/bin/sh
# Runs part of a test program's functions, so that its slowest ones can run
# beside the rest instead of one after another:
#   run-functions.sh PROGRAM only FUNCTION...     just these
#   run-functions.sh PROGRAM except FUNCTION...   every other one
# A named function the program no longer has is an error, so that a renamed
# one is not silently left out of both parts.
set -eu
program=$1
mode=$2
shift 2
chosen=" $* "
known=$("$program" -functions | sed 's/()$//')
for function in "$@"; do
    case " $(echo $known) " in
        *" $function "*) ;;
        *) echo "run-functions.sh: $program has no function $function" >&2; exit 1 ;;
    esac
done
set --
for function in $known; do
    case "$chosen" in
        *" $function "*) if [ "$mode" = only ]; then set -- "$@" "$function"; fi ;;
        *) if [ "$mode" = except ]; then set -- "$@" "$function"; fi ;;
    esac
done
exec "$program" "$@"
