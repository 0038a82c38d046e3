#!/usr/bin/env bash
# Start-up cost of the app against a bare Qt Widgets window (375 x 667, a four-tab bar, painted once
# and written to a PNG), measured side by side in one run: wall time and peak memory (RSS) of a
# fresh start (a new home each time) that writes its first screen to a PNG, with the sandbox server
# running and the app pointed at it. Prints the medians and the ratios against the goals.
#
#   bench/startup.sh [-n RUNS] [-b BUILD_DIR] [-c]
#
# -c: the logged-in start with a cached home record instead of a fresh start: a home prepared once
# (bench_home_cache_prep: the demo user logged in, a plan user's home record cached) and started
# once, as a logged-in user's home has been, is copied for each run, so that every start finds the same cached record and draws it; no server answers, so
# the first frame is the cached one, with no wait for a reply.
#
# Needs GNU time (/usr/bin/time, Debian package "time") and a build with the benchmarks
# (build/src/kestova, build/sandbox/kestova-sandbox, build/bench/bench_bare_window).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build"
runs=5
cached=0
while getopts "n:b:c" opt; do
  case "$opt" in
    n) runs="$OPTARG" ;;
    b) build="$OPTARG" ;;
    c) cached=1 ;;
    *) echo "usage: $0 [-n RUNS] [-b BUILD_DIR] [-c]" >&2; exit 2 ;;
  esac
done
app="$build/src/kestova"
bare="$build/bench/bench_bare_window"
server_bin="$build/sandbox/kestova-sandbox"
for f in "$app" "$bare" "$server_bin"; do
  [ -x "$f" ] || { echo "startup: $f is missing; build first" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "startup: /usr/bin/time is missing (Debian package \"time\")" >&2; exit 1; }

work="$(mktemp -d "${TMPDIR:-/tmp}/kestova-startup.XXXXXX")"
server=""
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

if [ "$cached" = 1 ]; then
  prep="$build/bench/bench_home_cache_prep"
  [ -x "$prep" ] || { echo "startup: $prep is missing; build first" >&2; exit 1; }
  QT_QPA_PLATFORM=offscreen "$prep" "$work/sandbox" "$work/prepared-home" >/dev/null 2>&1 \
    || { echo "startup: preparing the cached home failed" >&2; exit 1; }
fi

# The sandbox on a free loopback port, with its own state.
"$server_bin" --port 0 --data "$work/sandbox" --port-file "$work/port" --quiet >/dev/null 2>&1 &
server=$!
port=""
for _ in $(seq 1 200); do
  if [ -s "$work/port" ]; then
    port="$(tr -dc '0-9' < "$work/port")"
    [ -n "$port" ] && break
  fi
  kill -0 "$server" 2>/dev/null || { echo "startup: the sandbox server did not start" >&2; exit 1; }
  sleep 0.05
done
[ -n "$port" ] || { echo "startup: the sandbox server did not report its port" >&2; exit 1; }
url="http://127.0.0.1:$port"
if [ "$cached" = 1 ]; then
  # The first frame of a cached home must not wait for the server: the app is pointed at a loopback
  # port where nothing listens (the sandbox's, once it is stopped), so every request fails at once.
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  server=""
  # A user who is logged in has started the app before: the prepared home is started once (its
  # requests fail, so the cached record stays) and left as that start leaves it, with the tables,
  # the first-run copies and the settings of an earlier start already in place.
  QT_QPA_PLATFORM=offscreen "$app" --home "$work/prepared-home" --server "$url" --secure-server "$url" \
    --screenshot "$work/prepared-home.png" >/dev/null 2>&1 \
    || { echo "startup: the first start of the prepared home failed" >&2; exit 1; }
fi

export QT_QPA_PLATFORM=offscreen
unset DISPLAY WAYLAND_DISPLAY

# One run: prints "WALL_SECONDS PEAK_KIB CPU_SECONDS".
measure() {
  local out="$work/time.$RANDOM"
  local start end
  start=$(date +%s%N)
  if ! /usr/bin/time -f '%M %U %S' -o "$out" "$@" >/dev/null 2>"$work/stderr"; then
    echo "startup: failed: $*" >&2
    cat "$work/stderr" >&2
    exit 1
  fi
  end=$(date +%s%N)
  read -r rss user sys < <(tail -n 1 "$out")
  awk -v s="$start" -v e="$end" -v r="$rss" -v u="$user" -v y="$sys" \
    'BEGIN { printf "%.3f %d %.2f\n", (e - s) / 1e9, r, u + y }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# The machine's load (1-minute average) before and after the runs, printed with the figures: a
# ratio measured under load is not one measured at rest.
load_before=$(cut -d' ' -f1 /proc/loadavg 2>/dev/null || echo "?")
: > "$work/bare"
: > "$work/app"
for i in $(seq 1 "$runs"); do
  # Alternate the two so that a busy moment of the machine weighs on both alike.
  measure "$bare" "$work/bare-$i.png" >> "$work/bare"
  home="$work/home-$i"
  if [ "$cached" = 1 ]; then cp -a "$work/prepared-home" "$home"; else mkdir -p "$home"; fi
  measure "$app" --home "$home" --server "$url" --secure-server "$url" --screenshot "$work/app-$i.png" >> "$work/app"
done

col() { awk -v c="$1" '{ print $c }' "$2" | median; }
bare_wall=$(col 1 "$work/bare"); app_wall=$(col 1 "$work/app")
bare_rss=$(col 2 "$work/bare");  app_rss=$(col 2 "$work/app")
bare_cpu=$(col 3 "$work/bare");  app_cpu=$(col 3 "$work/app")

load_after=$(cut -d' ' -f1 /proc/loadavg 2>/dev/null || echo "?")
mode="fresh starts"; [ "$cached" = 1 ] && mode="logged-in starts with a cached home"
# The goals: a fresh start within 1.8x the bare window's wall time, a cached one within 2.2x, and
# either within 1.3x its peak memory.
wall_goal=1.8; [ "$cached" = 1 ] && wall_goal=2.2
awk -v mode="$mode" -v wg="$wall_goal" -v bw="$bare_wall" -v aw="$app_wall" -v br="$bare_rss" -v ar="$app_rss" -v bc="$bare_cpu" -v ac="$app_cpu" -v n="$runs" 'BEGIN {
  printf "start-up, median of %d %s each\n", n, mode
  printf "%-12s %10s %12s %10s\n", "", "wall (s)", "peak (MiB)", "cpu (s)"
  printf "%-12s %10.3f %12.1f %10.2f\n", "bare window", bw, br / 1024, bc
  printf "%-12s %10.3f %12.1f %10.2f\n", "kestova", aw, ar / 1024, ac
  wr = aw / bw; mr = ar / br
  printf "wall time ratio   %.2fx (goal <= %.1fx) %s\n", wr, wg, wr <= wg ? "ok" : "OVER"
  printf "peak memory ratio %.2fx (goal <= 1.3x) %s\n", mr, mr <= 1.3 ? "ok" : "OVER"
  if (bc > 0) printf "cpu time ratio    %.2fx\n", ac / bc
}'
echo "load average ${load_before} before, ${load_after} after (1 min)"
