#!/usr/bin/env bash
# Start-up of the game, headless, against the time cat takes to read every
# file the game opens before its first main-menu frame, all in one run with a
# warm cache. Usage: bench/startup.sh [build folder] (default build-release;
# a Release build). Needs hyperfine and strace.
#
# The commands are timed by hyperfine, each through a small sh script so
# that all pay the same shell start:
#   cat          cat of the file list below, to /dev/null;
#   first frame  the game from its start to its first front-end frame (the
#                pilot login): the input script's first line dumps the
#                desktop into a FIFO, and once the dump has been read the
#                game is killed;
#   whole        the game with an input script that closes at the first
#                frame, start to exit (the shut-down included);
#   main menu    the game logged in with Enter at the first frame and closed
#                at the main menu's first frame, start to exit: the whole
#                process a player starts and leaves at once;
#   level data   the same with the close one frame later: the level data,
#                which the game loads after the menu's first frame, is then
#                loaded as well.
# The file list is every regular file the game opened before the main menu's
# first frame (from strace: openat calls that succeeded, shared libraries and
# /proc, /sys and /dev left out), each once. Peak memory is the largest
# resident size of a run that shows the menu for 50 frames and closes. Each time is
# given with the processor time (user + system, all threads) of the same
# runs, and the load average, since a shared machine makes wall times noisy.
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build-release}" && pwd)
runs=${Q71_BENCH_RUNS:-10}
for tool in hyperfine strace; do
  command -v "$tool" >/dev/null || { echo "startup.sh: $tool is needed" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/state" "$work/runtime" "$work/run"
chmod 700 "$work/runtime"
# The game runs in a folder of its own: the data tree linked in, and a roster
# with one pilot, whom the scripts' Enter logs in (the build folder's roster
# is left as it is).
ln -s "$build/q71data" "$work/run/q71data"
printf 'CURRENT_PLAYER 0\nPLAYER "Test Pilot" "Ace" "players\\0\\" 0 0 0 \n' >"$work/run/players.lst"
env_line="cd '$work/run' && export KBT='$build' XDG_STATE_HOME='$work/state' XDG_RUNTIME_DIR='$work/runtime'"

printf 'close\n' >"$work/close.txt"
printf 'key 13\nwait 1\nclose\n' >"$work/mainmenu.txt"
printf 'key 13\nwait 2\nclose\n' >"$work/level.txt"
printf 'dump %s\nclose\n' "$work/frame.fifo" >"$work/frame.txt"
printf 'key 13\nwait 1\ndump %s\nclose\n' "$work/marker.ppm" >"$work/marker.txt"
printf 'key 13\nwait 50\nclose\n' >"$work/menu.txt"

# The files opened before the main menu's first frame.
(eval "$env_line" && strace -f -qq -e trace=openat -o "$work/strace.txt" \
  "$build/q71" Q71_VIDEO=headless Q71_INPUT="$work/marker.txt" >/dev/null 2>&1)
awk -v marker="$work/marker.ppm" '
  index($0, marker) { exit }
  /openat\(/ && !/= -1/ {
    if (match($0, /"[^"]*"/)) {
      path = substr($0, RSTART + 1, RLENGTH - 2)
      if (path ~ /^\/(proc|sys|dev)\// || path ~ /\.so(\.[0-9]+)*$/ || path ~ /ld\.so\.cache$/) next
      print path
    }
  }' "$work/strace.txt" |
  (cd "$work/run" && while IFS= read -r path; do [ -f "$path" ] && realpath "$path"; done) |
  sort -u >"$work/files.txt"
file_count=$(wc -l <"$work/files.txt")
file_bytes=$(tr '\n' '\0' <"$work/files.txt" | du -cb --files0-from=- | tail -1 | cut -f1)

{
  printf 'exec cat --'
  while IFS= read -r path; do printf " '%s'" "$path"; done <"$work/files.txt"
  printf ' >/dev/null\n'
} >"$work/cat.sh"
cat >"$work/frame.sh" <<EOF
$env_line
rm -f '$work/frame.fifo' && mkfifo '$work/frame.fifo'
'$build/q71' Q71_VIDEO=headless Q71_INPUT='$work/frame.txt' >/dev/null 2>&1 &
game=\$!
timeout 60 cat '$work/frame.fifo' >/dev/null
kill -KILL \$game
wait \$game || true
EOF
cat >"$work/whole.sh" <<EOF
$env_line
exec '$build/q71' Q71_VIDEO=headless Q71_INPUT='$work/close.txt' >/dev/null 2>&1
EOF

cat >"$work/mainmenu.sh" <<EOF
$env_line
exec '$build/q71' Q71_VIDEO=headless Q71_INPUT='$work/mainmenu.txt' >/dev/null 2>&1
EOF

cat >"$work/level.sh" <<EOF
$env_line
exec '$build/q71' Q71_VIDEO=headless Q71_INPUT='$work/level.txt' >/dev/null 2>&1
EOF

hyperfine -N --warmup 3 --runs "$runs" --export-json "$work/times.json" \
  -n cat "sh $work/cat.sh" \
  -n "first frame" "sh $work/frame.sh" \
  -n whole "sh $work/whole.sh" \
  -n "main menu" "sh $work/mainmenu.sh" \
  -n "level data" "sh $work/level.sh" >&2

peak_kib=$( (eval "$env_line" && /usr/bin/time -f '%M' "$build/q71" Q71_VIDEO=headless Q71_INPUT="$work/menu.txt" \
  2>&1 >/dev/null) | tail -1)

jq -r --arg files "$file_count" --arg bytes "$file_bytes" --arg peak "$peak_kib" --arg load "$(cut -d' ' -f1-3 /proc/loadavg)" '
  def ms: . * 1000 | . * 100 | round / 100;
  (.results | map({(.command): .}) | add) as $r
  | ($r.cat.mean) as $cat
  | def line(name; title): "\(title)\($r[name].mean | ms) ms  (\($r[name].mean / $cat | . * 100 | round / 100) x cat); median \($r[name].median | ms) ms; processor time \(($r[name].user + $r[name].system) | ms) ms (user \($r[name].user | ms), system \($r[name].system | ms))";
    "files opened before the main menu'"'"'s first frame: \($files) (\($bytes) bytes)",
    "cat of those files:        \($cat | ms) ms; processor time \(($r.cat.user + $r.cat.system) | ms) ms",
    line("first frame"; "start to first frame:      "),
    line("whole"; "start, first frame, close: "),
    line("main menu"; "start, login, main menu, close: "),
    line("level data"; "start, level data, close:  "),
    "peak resident size at the menu: \(($peak | tonumber) / 1024 | . * 10 | round / 10) MiB",
    "load average after the runs: \($load)"
' "$work/times.json"
