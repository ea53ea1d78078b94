#!/usr/bin/env bash
# Runs a Windows program under the project's Wine prefix and passes on its exit status.
# The program's output goes through files, never a pipe: Wine's background processes would
# inherit a pipe and keep the caller (CTest, make) waiting for ever.
#   WINEPREFIX   the prefix (created on first use); default: the build tree's wine folder
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
: "${WINEPREFIX:=${ZENTROVA_WINEPREFIX:-$PWD/wine}}"
export WINEPREFIX WINEDEBUG=${WINEDEBUG:--all} WINEARCH=win64
export ALSA_CONFIG_PATH="/usr/share/alsa/alsa.conf:$WINEPREFIX/asound.conf"
bash "$here/wine-prefix.sh" || exit 1

[ $# -ge 1 ] || { echo "usage: wine-exec.sh PROGRAM [ARGS...]" >&2; exit 2; }
out=$(mktemp "${TMPDIR:-/tmp}/wine-exec.XXXXXX")
err=$out.err
trap 'rm -f "$out" "$err"' EXIT
# Wine once in a long while fails to start a process at all: it ends at once, before the
# program wrote a byte. Such a start is made once more, and said; a program that fails by
# itself fails again and is reported as it failed.
for attempt in 1 2; do
  started=$(date +%s%N)
  wine "$@" >"$out" 2>"$err" </dev/null
  rc=$?
  took=$(( ($(date +%s%N) - started) / 1000000 ))
  [ $rc -ne 0 ] && [ ! -s "$out" ] && [ $took -lt 500 ] && [ $attempt -eq 1 ] || break
  echo "wine-exec: Wine ended with status $rc after $took ms before $1 wrote anything; it is started once more" >&2
  cat "$err" >&2
done
cat "$out"
# A test program that Wine ended on an unhandled exception may end with status 0: one that began
# its tests and never said that they ran to the end failed.
if [ $rc -eq 0 ] && grep -q '^\[==========\] Running ' "$out" && ! grep -q '^\[==========\] .* ran\.' "$out"; then
  echo "wine-exec: $1 ended before its tests ran to the end" >&2
  rc=1
fi
[ $rc -ne 0 ] && echo "wine-exec: $1 ended with status $rc after $took ms" >&2
# Wine's own chatter on stderr is dropped unless the program failed.
if [ $rc -ne 0 ]; then cat "$err" >&2; else grep -v -E '^(wine: |[0-9a-f]{4}:(err|fixme|warn):|it looks like wine32|multiarch needs|execute "dpkg|apt-get install wine32)' "$err" >&2 || true; fi
exit $rc
