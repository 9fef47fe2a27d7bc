#!/usr/bin/env bash
# Runs the server on a session file and prints what was sent and what came back.
set -euo pipefail
server=$1
session=$2
echo "=== sent ==="
cat "$session"
echo "=== received ==="
"$server" < "$session"
echo "=== server exited with status $? ==="
