#!/usr/bin/env bash
# Runs a Windows program with a folder of the prefix's drive C: mounted a second time: a bind
# mount in a mount namespace of its own, with no drive letter at its root. The two names of one
# folder have different final paths while Wine's sharing checks (by inode) still see one file:
# the stand-in for a share's name or a server's other name of a folder on Windows. The program
# learns the two Windows paths from ZENTROVA_SECOND_MOUNT ("C:\...\library|C:\...\alias").
#   WINEPREFIX=... bash tools/wine-second-mount.sh NAME PROGRAM [ARGS...]
# The program gets a Wine server of its own inside the namespace (the one outside does not
# see the mount). Where no mount namespace can be made here, the program runs without the
# variable, and skips what needs it.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
: "${WINEPREFIX:?WINEPREFIX must be set}"
name=${1:?usage: wine-second-mount.sh NAME PROGRAM [ARGS...]}
shift
bash "$here/wine-prefix.sh" || exit 1

base=$WINEPREFIX/drive_c/zentrova-mount-$name
library=$base/library
alias=$base/alias
rm -rf "$base"
mkdir -p "$library" "$alias"
trap 'rm -rf "$base"' EXIT
export ZENTROVA_MOUNT_LIBRARY=$library ZENTROVA_MOUNT_ALIAS=$alias
export ZENTROVA_MOUNT_PAIR="C:\\zentrova-mount-$name\\library|C:\\zentrova-mount-$name\\alias"

inside='
  mount --bind "$ZENTROVA_MOUNT_LIBRARY" "$ZENTROVA_MOUNT_ALIAS" || exit 90
  # The Wine server of the prefix is found through its own folder in /tmp: empty folders
  # mounted over the ones that may hold it hide it, so that the program starts a server of its
  # own that sees the mount. Nothing else of /tmp is hidden: a checkout, build or prefix may
  # lie there. Upstream Wine keeps its servers in /tmp/.wine-UID; the Debian build in a folder
  # of the temporary folder that the prefix names in its file "wineserver".
  own=$(cat "$WINEPREFIX/wineserver" 2>/dev/null)
  case $own in wine-*) ;; *) own= ;; esac
  for servers in "/tmp/.wine-$(id -u)" ${own:+"${TMPDIR:-/tmp}/$own"}; do
    [ -d "$servers" ] || continue
    mount -t tmpfs -o mode=700 tmpfs "$servers" || exit 90
  done
  export ZENTROVA_SECOND_MOUNT=$ZENTROVA_MOUNT_PAIR
  bash "$0" "$@"
  rc=$?
  wineserver -k >/dev/null 2>&1
  wineserver -w >/dev/null 2>&1
  exit $rc'

for ns in "unshare -m --propagation private" "unshare -rm --propagation private"; do
  if $ns true 2>/dev/null; then
    $ns bash -c "$inside" "$here/wine-exec.sh" "$@"
    rc=$?
    [ $rc -ne 90 ] && exit $rc
  fi
done
echo "wine-second-mount: no mount namespace can be made here; the program runs without the second mount" >&2
bash "$here/wine-exec.sh" "$@"
