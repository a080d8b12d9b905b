#!/usr/bin/env bash
# tarn-assetgen against hostile folders: links planted at the names it writes, several
# generators writing one folder at once, and a full file system (a small tmpfs, so root
# only): it stops with the file and the reason, every file it leaves is whole, no working
# file remains, and a set written before is never replaced by a short file.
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

# expect_whole_files DIR: each file there has its full size (as a run with room writes it).
reference=$ROOT/case-reference
"$ASSETGEN" "$reference" >/dev/null || fail "tarn-assetgen failed with room to spare"
expect_whole_files() {
  local file
  for file in "$1"/* "$1"/.[!.]*; do
    [[ -e $file && ! -L $file ]] || continue  # the planted links are checked apart
    cmp -s "$file" "$reference/$(basename "$file")" || fail "$CASE: $(basename "$file") is not whole"
  done
}

# Links planted at the names a generator writes (the fixed working names of earlier
# versions, and a final name), each leading to a file of the user's: nothing is written
# through them, and the final name becomes the whole file.
CASE=case-planted-links ERR=$META/$CASE.err
dir=$ROOT/case-planted
mkdir "$dir"
echo "the user's" >"$META/victim"
for name in .code.tga.part .pakuri2.s3m.part code.tga; do ln -s "$META/victim" "$dir/$name"; done
"$ASSETGEN" "$dir" 2>"$ERR"
expect_status $? 0
[[ $(cat "$META/victim") == "the user's" ]] || fail "$CASE: the file behind a link was written"
[[ -f $dir/code.tga && ! -L $dir/code.tga ]] || fail "$CASE: code.tga is still a link"
expect_whole_files "$dir"
[[ -L $dir/.code.tga.part && -L $dir/.pakuri2.s3m.part ]] || fail "$CASE: a planted link was touched"

# Generators sharing a folder, four at a time for three rounds, while this shell reads
# every file under its real name: each run succeeds without a word, no read ever finds a
# file short, and only the eleven files remain.
CASE=case-shared-folder
dir=$ROOT/case-shared
mkdir "$dir"
short=0
for round in 1 2 3; do
  pids=()
  for run in 1 2 3 4; do
    "$ASSETGEN" "$dir" >/dev/null 2>"$META/$CASE-$round-$run.err" &
    pids+=($!)
  done
  while kill -0 "${pids[@]}" 2>/dev/null; do
    for file in "$reference"/*; do
      name=$(basename "$file")
      [[ -e $dir/$name ]] && ! cmp -s "$dir/$name" "$file" && short=$((short + 1))
    done
  done
  for run in 1 2 3 4; do
    ERR=$META/$CASE-$round-$run.err
    wait "${pids[run - 1]}"
    expect_status $? 0
    expect_quiet
  done
done
((short == 0)) || fail "$CASE: a file was read short $short times under its real name"
[[ $(ls -A "$dir") == "$(ls -A "$reference")" ]] || fail "$CASE: left behind: $(ls -A "$dir")"
note "tarn-assetgen with planted links and a shared folder: 2 cases passed"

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
