#!/usr/bin/env bash
# Valgrind memcheck over the real tarn-capture: start-up and a hundred frames of each
# scene through --times, then two seconds of the playing capture (the module rendered
# by libopenmpt, its position words). Any invalid access, use of an undefined value or
# lost block fails the run; blocks still reachable at exit are not leaks.
#
# Usage: memcheck_test.sh TARN-CAPTURE ASSET_DIR
set -euo pipefail
capture=$(realpath "$1") assets=$(realpath "$2")
command -v valgrind >/dev/null || { echo "FAIL: valgrind is not installed (scripts/setup installs it)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$assets"/*.tga "$assets"/pakuri2.s3m "$work"/
cd "$work"

# 100 song times inside each scene's interval: title, flash, tunnel, spheres, finale.
awk 'BEGIN {
  split("0 8 8.008 14 18", low); split("8 8.008 14 18 20.5", high)
  for (s = 1; s <= 5; ++s) for (k = 0; k < 100; ++k) printf "%.10f\n", low[s] + (high[s] - low[s]) * k / 100
}' >times.txt

memcheck() {  # memcheck NAME COMMAND...
  local name=$1; shift
  if ! valgrind --tool=memcheck --error-exitcode=99 --leak-check=full \
      --show-leak-kinds=definite,indirect,possible --errors-for-leak-kinds=definite,indirect,possible \
      --track-origins=yes --log-file="$name.memcheck" "$@"; then
    cat "$name.memcheck" >&2
    echo "FAIL: memcheck found errors in $name (above)" >&2
    exit 1
  fi
  grep -E 'ERROR SUMMARY|All heap blocks|definitely|indirectly|possibly|still reachable' "$name.memcheck" | sed "s/^/$name: /"
}
memcheck times "$capture" --times times.txt --raw frames.raw
[[ $(stat -c %s frames.raw) == $((500 * 256000)) ]] || { echo "FAIL: not 500 frames" >&2; exit 1; }
memcheck playing "$capture" --song-times song.txt --duration 2 --fps 30 --quiet
echo "memcheck: no errors, no leaks"
