"""Rows through the server protocol, next to the row program.

One session per row: "newXMLSystem2" with the model, "setOptions" with the
row's options (none at the default options), "modelCheck" with the property,
"quit". Timed as a whole
process (loading included), so that a difference to bench/verify shows what
the protocol costs.
"""

import os
import subprocess
import time

# (family, N, property, options): rows big enough for a difference to show,
# at the default options a client gets.
ROWS = [
    ("fischer", 10, "mutex", {}),
    ("csmacd", 12, "mutex", {}),
]


def session(model, prop, options):
    lines = ["newXMLSystem2", model.rstrip("\n"), "."]
    if options:
        lines += ["setOptions"] + [f"{key} {value}" for key, value in options.items()] + ["."]
    lines += ["modelCheck", prop.text, ".", "quit"]
    return "\n".join(lines) + "\n"


def high_water_mb(pid):
    """The resident set's high-water mark of a running process in MB, or
    None once it has ended."""
    try:
        with open(f"/proc/{pid}/status", encoding="utf-8") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1]) / 1024.0
    except OSError:
        pass
    return None


def serve(server, text, requests, replies, timeout):
    """Runs the server on the session text, written to the file requests,
    with its replies going to the file replies: seconds, peak RSS in MB and
    the reply lines, or None after timeout seconds."""
    with open(requests, "w", encoding="utf-8") as f:
        f.write(text)
    peak = 0.0
    start = time.monotonic()
    with open(requests, encoding="utf-8") as into, open(replies, "w", encoding="utf-8") as out:
        # The process's own high-water mark, read while it runs: its rusage
        # would carry this process's resident set over the exec. The work
        # is over before "quit", so the last reading is the peak.
        child = subprocess.Popen([server], stdin=into, stdout=out, stderr=subprocess.DEVNULL)
        while child.poll() is None:
            reading = high_water_mb(child.pid)
            if reading is not None:
                peak = max(peak, reading)
            if time.monotonic() - start > timeout:
                child.kill()
                child.wait()
                return None
            time.sleep(0.005)
    seconds = time.monotonic() - start
    with open(replies, encoding="utf-8") as f:
        return seconds, peak, f.read().splitlines()


def run_server(server, text, folder, timeout):
    """Seconds, peak RSS in MB and the verdict of the session's last
    "modelCheck", or None after timeout seconds."""
    served = serve(server, text, os.path.join(folder, "session.txt"),
                   os.path.join(folder, "replies.txt"), timeout)
    if served is None:
        return None
    seconds, peak, lines = served
    verdict = "no reply"
    for at in range(len(lines) - 1, 0, -1):
        if lines[at - 1] == "ok" and lines[at] in ("T", "F", "M"):
            verdict = lines[at]
            break
    return seconds, peak, verdict
