# The Firestore and Auth emulators of a test run, sourced by scripts/test: started in the
# background before the build (they take seconds to come up) on free loopback ports of their own,
# so that runs side by side never meet, and stopped when the run ends, however it ends.
#   emulators_start   starts both; an emulator that is not installed is noted and left out
#   emulators_await   waits until both answer and exports their addresses for the tests:
#                     STAGEQUIRE_TEST_FIRESTORE_EMULATOR and STAGEQUIRE_TEST_AUTH_EMULATOR
#                     (127.0.0.1:PORT), and the Auth emulator's project in
#                     STAGEQUIRE_TEST_AUTH_PROJECT; the Firestore emulator's launcher in
#                     STAGEQUIRE_TEST_FIRESTORE_EMULATOR_LAUNCHER, for a test that restarts one
#                     of its own
#   emulators_stop    stops them; keeps their logs when the run failed
# With STAGEQUIRE_TEST_EMULATORS_REQUIRED=1 (CI) an emulator that is missing or does not come up
# fails the run; without it, the tests that need it skip themselves with one line each.

emulators_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# The Firestore emulator of the Google Cloud CLI (package google-cloud-cli-firestore-emulator),
# started by its own launcher, which runs Java directly.
emulators_firestore_launcher=""
emulators_firebase="$emulators_root/tools/emulators/node_modules/.bin/firebase"
emulators_auth_project="demo-stagequire-tests"
# Java and Node.js start slowly on a loaded machine; a build usually hides it.
emulators_ready_limit_s=180
emulators_dir=""
emulators_firestore_pid=""
emulators_auth_pid=""
emulators_firestore_port=""
emulators_auth_port=""
emulators_missing=()

emulators_find_firestore() {
  local gcloud sdk
  gcloud="$(command -v gcloud 2>/dev/null)" || return 1
  sdk="$(dirname "$(readlink -f "$gcloud")")/.."
  emulators_firestore_launcher="$sdk/platform/cloud-firestore-emulator/cloud_firestore_emulator"
  [ -x "$emulators_firestore_launcher" ] && command -v java >/dev/null
}

# Free loopback ports, as many as asked for, all open at once so that they differ.
emulators_free_ports() {
  node -e '
    const net = require("net");
    const servers = [...Array(Number(process.argv[1]))].map(() => net.createServer());
    let open = 0;
    for (const server of servers)
      server.listen(0, "127.0.0.1", () => {
        if (++open < servers.length) return;
        console.log(servers.map((s) => s.address().port).join(" "));
        servers.forEach((s) => s.close());
      });' "$1"
}

# Starts a command in a session of its own, so that stopping it reaches every process it starts.
emulators_spawn() {
  local log="$1"
  shift
  setsid "$@" >>"$log" 2>&1 </dev/null &
  echo $!
}

emulators_start_firestore() {
  emulators_firestore_port="$(emulators_free_ports 1)"
  emulators_firestore_pid="$(emulators_spawn "$emulators_dir/firestore.log" \
    "$emulators_firestore_launcher" start --host=127.0.0.1 --port="$emulators_firestore_port")"
}

# The Auth emulator, its hub and its logging each on a port of this run; the CLI's own files
# (configuration, the hub's locator file) stay in this run's folder.
emulators_start_auth() {
  local ports
  read -r -a ports <<<"$(emulators_free_ports 3)"
  emulators_auth_port="${ports[0]}"
  mkdir -p "$emulators_dir/auth/home" "$emulators_dir/auth/tmp"
  cat >"$emulators_dir/auth/firebase.json" <<EOF
{"emulators": {"auth": {"host": "127.0.0.1", "port": ${ports[0]}},
               "hub": {"host": "127.0.0.1", "port": ${ports[1]}},
               "logging": {"host": "127.0.0.1", "port": ${ports[2]}},
               "ui": {"enabled": false}}}
EOF
  emulators_auth_pid="$(cd "$emulators_dir/auth" && XDG_CONFIG_HOME="$emulators_dir/auth/home" TMPDIR="$emulators_dir/auth/tmp" \
    NO_UPDATE_NOTIFIER=1 emulators_spawn "$emulators_dir/auth.log" \
    "$emulators_firebase" emulators:start --only auth --project "$emulators_auth_project")"
}

emulators_start() {
  emulators_dir="$emulators_root/build-test/emulators/run-$$"
  rm -rf "$emulators_dir"
  mkdir -p "$emulators_dir"
  if emulators_find_firestore; then
    emulators_start_firestore
  else
    emulators_missing+=("the Firestore emulator (the Google Cloud CLI's package google-cloud-cli-firestore-emulator, and Java)")
  fi
  if [ -x "$emulators_firebase" ] && command -v node >/dev/null; then
    emulators_start_auth
  else
    emulators_missing+=("the Auth emulator (tools/emulators, which scripts/install-deps fetches)")
  fi
  if [ ${#emulators_missing[@]} -gt 0 ] && [ "${STAGEQUIRE_TEST_EMULATORS_REQUIRED:-}" = 1 ]; then
    echo "test: this run needs the emulators, and this machine lacks ${emulators_missing[*]}" >&2
    return 1
  fi
}

# Waits until the log shows the line and the port takes connections; false when the process
# ended first or the limit passed.
emulators_wait_for() {
  local pid="$1" log="$2" line="$3" port="$4" deadline=$((SECONDS + emulators_ready_limit_s))
  while [ $SECONDS -lt $deadline ]; do
    kill -0 "$pid" 2>/dev/null || return 1
    if grep -q "$line" "$log" 2>/dev/null && (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      return 0
    fi
    sleep 0.2
  done
  return 1
}

emulators_firestore_ready() {
  emulators_wait_for "$emulators_firestore_pid" "$emulators_dir/firestore.log" "Dev App Server is now running" "$emulators_firestore_port"
}

emulators_auth_ready() {
  emulators_wait_for "$emulators_auth_pid" "$emulators_dir/auth.log" "All emulators ready" "$emulators_auth_port"
}

# Waits for the emulator ($1: firestore or auth); one that ended before it was ready (its port
# was taken meanwhile, say) is started again once, on fresh ports.
emulators_await_one() {
  local pid_var="emulators_${1}_pid"
  [ -n "${!pid_var}" ] || return 0
  "emulators_${1}_ready" && return 0
  kill -0 "${!pid_var}" 2>/dev/null && return 1
  "emulators_start_$1"
  "emulators_${1}_ready"
}

emulators_await() {
  local failed=()
  emulators_await_one firestore || failed+=("the Firestore emulator")
  emulators_await_one auth || failed+=("the Auth emulator")
  if [ ${#failed[@]} -gt 0 ]; then
    echo "test: ${failed[*]} did not come up within ${emulators_ready_limit_s} s (logs in $emulators_dir)" >&2
    [ "${STAGEQUIRE_TEST_EMULATORS_REQUIRED:-}" = 1 ] && return 1
    emulators_missing+=("${failed[@]}")
  fi
  if [ -n "$emulators_firestore_pid" ] && [[ " ${failed[*]} " != *"Firestore"* ]]; then
    export STAGEQUIRE_TEST_FIRESTORE_EMULATOR="127.0.0.1:$emulators_firestore_port"
    export STAGEQUIRE_TEST_FIRESTORE_EMULATOR_LAUNCHER="$emulators_firestore_launcher"
  fi
  if [ -n "$emulators_auth_pid" ] && [[ " ${failed[*]} " != *"Auth"* ]]; then
    export STAGEQUIRE_TEST_AUTH_EMULATOR="127.0.0.1:$emulators_auth_port"
    export STAGEQUIRE_TEST_AUTH_PROJECT="$emulators_auth_project"
  fi
}

# One line naming what is missing and the test programs that therefore ran without it.
emulators_report_missing() {
  [ ${#emulators_missing[@]} -gt 0 ] || return 0
  local programs
  programs="$(ctest --test-dir "$1" -N -L emulators 2>/dev/null | sed -n 's/^ *Test *#[0-9]*: //p' | tr '\n' ' ')"
  echo "test: without ${emulators_missing[*]}: the emulator cases of ${programs:-no program} were skipped"
}

# $1: the run's exit status; its logs stay when it is not 0.
emulators_stop() {
  local status="$1" pid
  for pid in $emulators_firestore_pid $emulators_auth_pid; do
    kill -TERM -- "-$pid" 2>/dev/null || true
  done
  for pid in $emulators_firestore_pid $emulators_auth_pid; do
    for _ in $(seq 50); do
      kill -0 -- "-$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL -- "-$pid" 2>/dev/null || true
  done
  emulators_firestore_pid=""
  emulators_auth_pid=""
  [ -n "$emulators_dir" ] || return 0
  if [ "$status" -eq 0 ]; then
    rm -rf "$emulators_dir"
  else
    echo "test: the emulators' logs are in $emulators_dir" >&2
  fi
  emulators_dir=""
}
