#!/usr/bin/env bash
# Runs the storage tests against s3rver behind its Signature V4 front, on loopback only:
#   run-loopback-tests.sh WORK_DIR TEST_BINARY TANKMERGE
# then plays the advert flow in the game pointed at that server, and checks that neither the
# game's log nor its dumps nor its store hold the key secret.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
. "$here/../wait-for-server.sh"
work="$1" tests="$2" game="$3"
for tool in node openssl; do
  command -v "$tool" >/dev/null || { echo "loopback tests: $tool is not installed (scripts/setup test)" >&2; exit 1; }
done
# The server's npm packages are installed by the set-up, from the lock file: the tests reach no
# network.
if ! cmp -s "$here/package-lock.json" "$here/node_modules/.installed-from-lock"; then
  echo "loopback tests: the npm packages of $here are missing or older than its lock file (scripts/setup test)" >&2
  exit 1
fi
mkdir -p "$work"

tmp="$(mktemp -d)"
server=""
cleanup() {
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT

# A certificate authority of this run, and the server's certificate for *.s3.localhost.
openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj "/CN=tankmerge loopback CA" \
  -keyout "$tmp/ca.key" -out "$tmp/ca.crt" 2>/dev/null
openssl req -newkey rsa:2048 -nodes -subj "/CN=s3.localhost" \
  -keyout "$tmp/server.key" -out "$tmp/server.csr" 2>/dev/null
printf 'subjectAltName=DNS:*.s3.localhost,DNS:s3.localhost\nbasicConstraints=CA:FALSE\n' > "$tmp/ext.cnf"
openssl x509 -req -in "$tmp/server.csr" -CA "$tmp/ca.crt" -CAkey "$tmp/ca.key" -CAcreateserial \
  -days 1 -extfile "$tmp/ext.cnf" -out "$tmp/server.crt" 2>/dev/null

# A secret of this run only: 30 letters and digits.
secret="$(openssl rand -hex 15)"
export S3_TEST_SECRET="$secret" S3_TEST_PORTS="$tmp/ready" S3_TEST_CA="$tmp/ca.crt"
export S3_TEST_CLIENT="$here/client.js" NODE_NO_WARNINGS=1
(cd "$work" && exec node "$here/server.js" "$tmp/ready" "$tmp") >"$tmp/server.log" 2>&1 &
server=$!
wait_for_server "$server" "$tmp/ready" "$tmp/server.log" "loopback tests"
port="$(node -e "console.log(JSON.parse(require('fs').readFileSync('$tmp/ready')).http)")"

echo "== storage tests against s3rver on 127.0.0.1"
"$tests"

echo "== the game's adverts from the loopback bucket"
printf 'https://example.com/apps/star-tanks#https://example.com/apps/tank-merge-2\nhttps://m.tb.cn/h.tankmodels\n' > "$tmp/http.txt"
node "$here/client.js" put adb/http.txt "$tmp/http.txt" >/dev/null
for k in 1 2 3; do node "$here/client.js" put "adb/$k.jpg" "$root/Assets/Bucket/adb/$k.jpg" >/dev/null; done
printf 'https://example.com/tankmerge-1.1.apk\n' > "$tmp/version.txt"
node "$here/client.js" put config/AndroidTest.txt "$tmp/version.txt" >/dev/null
# The secret comes from the environment; the file holds none.
cat > "$tmp/storage.conf" <<CONF
endpoint = s3.localhost:$port
access_key_id = AKIDTANKMERGELOOPBACK01
bucket = tankmerge
scheme = http
CONF
# A player past the first-time guide, which would otherwise take the first taps.
cat > "$tmp/play.txt" <<'PLAY'
set NewbieFinishqMain 1
wait 1
dump tree //VersionVerify
tap //VersionVerify/Panel/BtnClose
wait 0.5
tap //BtnMoreGold
wait 6
tap //AdbUI/TopRow/BtnBack
wait 3
dump store
dump events
PLAY
mkdir -p "$tmp/data"
TANKMERGE_STORAGE_SECRET="$secret" "$game" --headless --data-dir "$tmp/data" \
  --storage "$tmp/storage.conf" --script "$tmp/play.txt" >"$tmp/play.out" 2>"$tmp/play.err"
grep -q '"name":"VersionVerify"' "$tmp/play.out" || { echo "no update prompt" >&2; cat "$tmp/play.err" >&2; exit 1; }
grep -q '"AdbOpenCount":1' "$tmp/play.out" || { echo "no advert was shown" >&2; cat "$tmp/play.err" >&2; exit 1; }
grep -q 'kv 加载网络文件成功 1.jpg' "$tmp/play.out" || { echo "the picture was not downloaded" >&2; exit 1; }
if grep -a -r -l -F "$secret" "$tmp/play.out" "$tmp/play.err" "$tmp/data"; then
  echo "the key secret was written by the game (files above)" >&2
  exit 1
fi
echo "== loopback storage: all passed"
