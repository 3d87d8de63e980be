# Sourced by the loopback test scripts: wait_for_server PID READY_FILE LOG NAME waits up to 10 s
# for a server started in the background to write its ready file, and stops the script with the
# server's log if it ends or never gets ready.
wait_for_server() {
  local pid="$1" ready="$2" log="$3" name="$4"
  for _ in $(seq 1 100); do
    [ -f "$ready" ] && return 0
    kill -0 "$pid" 2>/dev/null || { cat "$log" >&2; exit 1; }
    sleep 0.1
  done
  echo "$name: the server did not start" >&2
  exit 1
}
