#!/usr/bin/env bash
# Runs the server on a session file and prints what was sent and what came back.
set -euo pipefail
server=$1
session=$2
echo "=== sent ==="
cat "$session"
echo "=== received ==="
# set -e would end the script on a failing server before its status is shown.
status=0
"$server" < "$session" || status=$?
echo "=== server exited with status $status ==="
exit "$status"
