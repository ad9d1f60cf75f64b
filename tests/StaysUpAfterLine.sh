#!/bin/sh
# StaysUpAfterLine.sh PATTERN PROGRAM [ARGS...]
# Starts PROGRAM in a fresh home of its own and waits until a line of what it prints matches
# PATTERN (grep -E), then stops it with SIGTERM. Passes when the line came while the program
# was running and the program ended by that signal, not on its own. How long the start takes
# does not matter; only a program that neither prints the line nor ends is given up on, after
# five minutes.
pattern=$1
shift
home=$(mktemp -d) || exit 1
out="$home/output"
HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
  XDG_CACHE_HOME="$home/.cache" XDG_STATE_HOME="$home/.local/state" "$@" >"$out" 2>&1 &
pid=$!

verdict=""
polls=0
while [ -z "$verdict" ]; do
  if grep -qE "$pattern" "$out"; then
    verdict=printed
  elif ! kill -0 "$pid" 2>/dev/null; then
    verdict=ended
  elif [ "$polls" -ge 3000 ]; then
    verdict=silent
  else
    polls=$((polls + 1))
    sleep 0.1
  fi
done

running=no
kill -0 "$pid" 2>/dev/null && running=yes
kill -TERM "$pid" 2>/dev/null
wait "$pid"
code=$?
cat "$out"
rm -rf "$home"

case "$verdict" in
  ended) echo "ended with status $code before printing a line matching '$pattern'"; exit 1 ;;
  silent) echo "printed no line matching '$pattern' within five minutes"; exit 1 ;;
esac
if [ "$running" != yes ] || [ "$code" -ne $((128 + 15)) ]; then
  echo "printed the line, but ended with status $code on its own, not by SIGTERM"
  exit 1
fi
