#!/usr/bin/env bash
# Plays the game against a hostile bucket, on loopback and as a local folder, and checks that it
# keeps running within its bounds whatever the bucket serves:
#   run-hostile-bucket.sh WORK_DIR TANKMERGE
# Each run records its frames (--frame-times) and its peak memory. The first frame may wait for
# the bucket 2 s at most, a tap's downloads 3 s; memory stays under 200 MB.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
. "$here/../wait-for-server.sh"
work="$1" game="$2"
command -v node >/dev/null || { echo "hostile bucket: node is not installed" >&2; exit 1; }

# Bounds, in microseconds and kilobytes: the budgets plus what a frame costs around them (more
# under the sanitizers, whose frames cost several times as much; still far below a stall's 15 s),
# and the memory (more under the sanitizers, which hold freed memory back; still far below a
# flood's gigabytes).
slack="${HOSTILE_FRAME_SLACK_US:-500000}"
first_max=$((2000000 + slack))
longest_max=$((3000000 + slack))
memory_max=$((200 * 1024 + ${HOSTILE_MEMORY_SLACK_KB:-0}))

rm -rf "$work"
mkdir -p "$work"
server=""
cleanup() {
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi
}
trap cleanup EXIT

bucket="$work/bucket"
mkdir -p "$bucket/adb" "$bucket/config"
(node "$here/server.js" "$bucket" "$work/ready") >"$work/server.log" 2>&1 &
server=$!
wait_for_server "$server" "$work/ready" "$work/server.log" "hostile bucket"
port="$(cat "$work/ready")"
printf 'endpoint = s3.localhost:%s\nbucket = tankmerge\nscheme = http\n' "$port" >"$work/server.conf"
printf 'local_folder = %s\n' "$bucket" >"$work/folder.conf"

payload() { node "$here/payloads.js" "$@"; }
good_picture() { cp "$root/Assets/Bucket/adb/1.jpg" "$1"; }
reset_bucket() {
  rm -rf "$bucket/adb" "$bucket/config" "$bucket/.silent"
  mkdir -p "$bucket/adb" "$bucket/config"
}
fail() {
  echo "hostile bucket, $run: $*" >&2
  tail -20 "$work/$run.err" >&2 || true
  exit 1
}

# play NAME CONF DATA_DIR: runs the game on the script in $work/NAME.txt and checks its bounds.
play() {
  run="$1"
  local conf="$2" data="$3"
  mkdir -p "$data"
  # --verbose: the checks below read the information lines of its log too.
  "$game" --headless --verbose --data-dir "$data" --storage "$conf" --script "$work/$run.txt" \
    --frame-times "$work/$run.frames" >"$work/$run.out" 2>"$work/$run.err" &
  local pid=$! peak=0 hwm
  # The peak resident size, read while it runs (the kernel keeps the high-water mark).
  while kill -0 "$pid" 2>/dev/null; do
    hwm="$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)"
    [ -n "$hwm" ] && [ "$hwm" -gt "$peak" ] && peak="$hwm"
    sleep 0.05
  done
  wait "$pid" || fail "the game ended with $?"
  local first longest count
  read -r first longest count < <(awk 'NR == 1 {f = $1} $1 > m {m = $1} END {printf "%d %d %d\n", f, m, NR}' "$work/$run.frames")
  echo "$run: first frame $((first / 1000)) ms, longest $((longest / 1000)) ms, $count frames, peak $((peak / 1024)) MB"
  [ "$first" -le "$first_max" ] || fail "the first frame took $first us"
  [ "$longest" -le "$longest_max" ] || fail "a frame took $longest us"
  [ "$peak" -lt "$memory_max" ] || fail "the game used $peak kB"
}
# What the run printed: its dumps, and its log.
expect() { cat "$work/$run.out" "$work/$run.err" | grep -q -F -- "$1" || fail "no '$1' in what it printed"; }
expect_not() { ! cat "$work/$run.out" "$work/$run.err" | grep -q -F -- "$1" || fail "'$1' in what it printed"; }

# A player past the first-time guide, which would otherwise take the first taps.
cat >"$work/tap-twice.txt" <<'PLAY'
set NewbieFinishqMain 1
wait 1
dump tree
tap //BtnMoreGold
wait 2
dump events
tap //BtnMoreGold
wait 2
dump tree //AdbUI/Icon
dump events
PLAY

echo "== a megabyte of version text, a thousand adverts whose pictures stall"
reset_bucket
payload text $((1 << 20)) "https://example.com/tankmerge.apk " >"$bucket/config/AndroidTest.txt"
payload list 1000 >"$bucket/adb/http.txt"
good_picture "$bucket/adb/1.jpg"
for k in $(seq 2 1000); do : >"$bucket/adb/$k.jpg.stall"; done
cp "$work/tap-twice.txt" "$work/flood.txt"
play flood "$work/server.conf" "$work/data-flood"
expect "the version text is more than 4096 bytes"
expect_not '"name":"VersionVerify"'
expect "the rest are ignored"
expect '"name":"Icon"'
expect "the time for these downloads is spent"

echo "== 7.9 MB of version text"
reset_bucket
payload text $((79 * 1048576 / 10)) "https://example.com/tankmerge.apk " >"$bucket/config/AndroidTest.txt"
printf 'set NewbieFinishqMain 1\nwait 1\ndump tree\n' >"$work/long-version.txt"
play long-version "$work/server.conf" "$work/data-long-version"
expect "the version text is more than 4096 bytes"
expect_not '"name":"VersionVerify"'

echo "== a picture declaring 30000 x 30000, then a good one"
reset_bucket
payload text 3000 "新版本 https://example.com/" >"$bucket/config/AndroidTest.txt"
printf 'https://example.com/a\nhttps://example.com/b\nhttps://example.com/c\n' >"$bucket/adb/http.txt"
payload png 30000 30000 >"$bucket/adb/1.jpg.once"
for k in 1 2 3; do good_picture "$bucket/adb/$k.jpg"; done
{
  echo 'set NewbieFinishqMain 1'
  echo 'wait 1'
  echo 'dump tree'
  echo 'tap //VersionVerify/Panel/BtnClose'
  tail -n +4 "$work/tap-twice.txt"
} >"$work/huge-picture.txt"
play huge-picture "$work/server.conf" "$work/data-cached"
expect '"name":"VersionVerify"'
expect '"kind":"notice"'  # try again later
expect '"name":"Icon"'
expect '"picture":"'
# The long link inside its box, for a look (a screenshot's own drawing is not what is bounded).
printf 'set NewbieFinishqMain 1\nwait 1\nshot %s\n' "$work/long-link.png" >"$work/long-link.txt"
"$game" --headless --data-dir "$work/data-shot" --storage "$work/folder.conf" \
  --script "$work/long-link.txt" >/dev/null 2>&1 || { run=long-link; fail "no screenshot"; }

echo "== a bucket that never answers, after a run that cached its adverts"
: >"$bucket/.silent"
printf 'set NewbieFinishqMain 1\nwait 1\ndump tree\ntap //VersionVerify/Panel/BtnClose\ntap //BtnMoreGold\nwait 2\ndump tree //AdbUI/Icon\n' >"$work/silent.txt"
play silent "$work/server.conf" "$work/data-cached"
expect "came too late"
expect '"name":"VersionVerify"'
expect '"name":"Icon"'
expect '"picture":"'

echo "== the same hostile files in a local folder"
reset_bucket
payload text $((1 << 20)) "https://example.com/tankmerge.apk " >"$bucket/config/AndroidTest.txt"
payload list 1000 >"$bucket/adb/http.txt"
payload png 30000 30000 >"$bucket/adb/1.jpg"
for k in $(seq 2 10); do good_picture "$bucket/adb/$k.jpg"; done
head -n 7 "$work/tap-twice.txt" >"$work/folder-huge.txt"
play folder-huge "$work/folder.conf" "$work/data-folder"
expect "the version text is more than 4096 bytes"
expect '"kind":"notice"'  # try again later
good_picture "$bucket/adb/1.jpg"
cp "$work/tap-twice.txt" "$work/folder-good.txt"
play folder-good "$work/folder.conf" "$work/data-folder"
expect '"picture":"'

echo "== hostile bucket: all held"
