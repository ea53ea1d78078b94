#!/usr/bin/env bash
# Maps a drive letter of the Wine prefix $WINEPREFIX to a folder of its own for a test, and
# removes the mapping again (a link in the prefix's dosdevices folder).
#   bash tools/wine-drive.sh map d: FOLDER     FOLDER is made, or emptied, and linked
#   bash tools/wine-drive.sh unmap d: FOLDER   the link goes and FOLDER is emptied
# A letter that the prefix maps elsewhere is refused. A Wine server that is already running
# lists only the drives it knew at its start; the test itself makes the new letter known
# to it (DefineDosDevice).
# FOLDER itself stays once made: a Wine process knows a drive by its root's inode and reads its
# drive links again only once a second, so for a moment after the unmap it still takes a folder
# that the file system made with the freed inode of the root for that drive's root, and gives
# the paths in it (of a test running beside this one) as paths of the drive.
set -euo pipefail
: "${WINEPREFIX:?WINEPREFIX must be set}"
action=${1:?usage: wine-drive.sh map|unmap LETTER FOLDER}
letter=$(echo "${2:?usage: wine-drive.sh map|unmap LETTER FOLDER}" | tr '[:upper:]' '[:lower:]')
folder=${3:?usage: wine-drive.sh map|unmap LETTER FOLDER}
link=$WINEPREFIX/dosdevices/$letter
case $action in
  map)
    if [ -e "$link" ] || [ -L "$link" ]; then
      if [ "$(readlink "$link")" != "$folder" ]; then
        echo "wine-drive: $letter is already mapped to $(readlink "$link")" >&2
        exit 1
      fi
    fi
    mkdir -p "$folder"
    find "$folder" -mindepth 1 -delete
    ln -sfn "$folder" "$link"
    ;;
  unmap)
    if [ -L "$link" ] && [ "$(readlink "$link")" = "$folder" ]; then
      rm -f "$link"
    fi
    if [ -d "$folder" ]; then
      find "$folder" -mindepth 1 -delete
    fi
    ;;
  *)
    echo "usage: wine-drive.sh map|unmap LETTER FOLDER" >&2
    exit 2
    ;;
esac
