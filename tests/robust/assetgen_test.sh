#!/usr/bin/env bash
# tarn-assetgen on a full file system (a small tmpfs, so root only): it stops with the
# file and the reason, every file it leaves is whole, no temporary file remains, and a
# set written before is never replaced by a short file.
#
# Usage: assetgen_test.sh TARN-ASSETGEN
set -uo pipefail
ASSETGEN=$(realpath "$1")
ASSETS=/nonexistent  # no working directory to copy: each case makes its own
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# A file-size limit (ulimit -f, 64 KB: the pictures fit, the module does not) would kill
# the program with SIGXFSZ and leave its working file: the write fails instead, said,
# and every file left is whole.
CASE=case-file-size-limit ERR=$META/$CASE.err
mkdir "$ROOT/$CASE"
(ulimit -f 64 && exec "$ASSETGEN" "$ROOT/$CASE/assets") 2>"$ERR"
expect_status $? 1
expect_message "cannot write '$ROOT/$CASE/assets/pakuri2.s3m" "File too large"
[[ -z $(cd "$ROOT/$CASE/assets" && ls -A | grep -v '\.tga$') ]] ||
  fail "$CASE: left behind: $(ls -A "$ROOT/$CASE/assets")"

if [[ $(id -u) != 0 ]]; then
  echo "robust: SKIP tarn-assetgen on a full file system: needs root to mount a small tmpfs"
  exit 0
fi
DISK=$ROOT/case-disk
mkdir "$DISK"
if ! mount -t tmpfs -o size=800k tmpfs "$DISK" 2>"$META/mount.err"; then
  # Root in a container without the right to mount.
  echo "robust: SKIP tarn-assetgen on a full file system: cannot mount a tmpfs ($(cat "$META/mount.err"))"
  exit 0
fi
on_exit "umount '$DISK' 2>/dev/null"

# expect_whole_files DIR: each file there has its full size (as a run with room writes it).
reference=$ROOT/case-reference
"$ASSETGEN" "$reference" >/dev/null || fail "tarn-assetgen failed with room to spare"
expect_whole_files() {
  local file
  for file in "$1"/* "$1"/.[!.]*; do
    [[ -e $file ]] || continue
    cmp -s "$file" "$reference/$(basename "$file")" || fail "$CASE: $(basename "$file") is not whole"
  done
}

CASE=case-full-disk ERR=$META/$CASE.err
"$ASSETGEN" "$DISK/assets" 2>"$ERR"
expect_status $? 1
expect_message "cannot write '$DISK/assets/" "': No space left on device"
expect_whole_files "$DISK/assets"
(($(ls "$DISK/assets" | wc -l) < 11)) || fail "$CASE: every file fitted; the disk is not full"

# A full set written before (the module left out to make room), then the disk filled: a
# new run fails and leaves the earlier files as they were.
CASE=case-full-disk-over-old-files ERR=$META/$CASE.err
rm -rf "${DISK:?}"/*
mkdir "$DISK/assets"
cp "$reference"/*.tga "$DISK/assets"/
head -c 10M /dev/zero >"$DISK/filler" 2>/dev/null  # fills what is left
"$ASSETGEN" "$DISK/assets" 2>"$ERR"
expect_status $? 1
expect_message "No space left on device"
expect_whole_files "$DISK/assets"
(($(ls "$DISK/assets"/*.tga | wc -l) == 10)) || fail "$CASE: earlier pictures were lost"
[[ -z $(ls -A "$DISK/assets" | grep -v '\.tga$') ]] || fail "$CASE: left behind: $(ls -A "$DISK/assets")"
note "tarn-assetgen on a full file system: 2 cases passed"
