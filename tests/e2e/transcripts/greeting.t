# Start-up on an empty input: greeting, then exit 0.
< ok
< .
