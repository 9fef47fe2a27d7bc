#!/usr/bin/env python3
"""Runs the server on a session file and prints each request above its reply.

    demo.py SERVER SESSION [--timeout SECONDS]

The server runs as one process, so that what a request leaves (a kept
model, options, a start state) carries over to the next. The session's
bytes are sent one request at a time: a command line with what that
command reads after it (README, Protocol). The next request is sent once
the reply to the last one is complete by the reply grammar, so that each
reply is printed under the request it answers. A reply that is not
complete within the timeout (default 60 seconds) stops the server and the
run with status 1; otherwise the run ends with the server's exit status.
"""

import os
import re
import select
import signal
import subprocess
import sys
import time

# The server keeps the first 18 characters of a command line.
COMMAND_LENGTH = 18
BODY_COMMANDS = ("syntaxCheck", "newXMLSystem2", "modelCheck")
STATE_COMMANDS = ("getTransitions", "startState")
POSITIONS = re.compile(rb"^-?\d+ -?\d+ -?\d+ -?\d+$")


def split_requests(session):
    """The session's bytes cut into requests, each a list of lines with
    their line breaks: empty lines go with the request after them."""
    lines = session.splitlines(keepends=True)
    requests, at = [], 0
    while at < len(lines):
        start = at
        while at < len(lines) and lines[at] == b"\n":
            at += 1
        if at == len(lines):
            requests.append(("", lines[start:at]))  # empty lines at the end ask nothing
            break
        command = lines[at].rstrip(b"\n")[:COMMAND_LENGTH].decode("utf-8", "replace")
        at += 1
        if command in BODY_COMMANDS:
            # At least one line, then up to a line "." (carriage returns dropped).
            at = min(at + 1, len(lines))
            while at < len(lines):
                at += 1
                if lines[at - 1].replace(b"\r", b"") == b".\n":
                    break
        elif command == "setOptions":
            while at < len(lines) and lines[at].rstrip(b"\n") != b".":
                at += 1
            at = min(at + 1, len(lines))
        elif command in STATE_COMMANDS:
            at = skip_state(lines, at)
        requests.append((command, lines[start:at]))
    return requests


def skip_state(lines, at):
    """The line after a state text that starts at `at`: locations and ".",
    constraints of four lines and ".", values and "."."""
    def through_full_stop(at):
        while at < len(lines) and lines[at].rstrip(b"\n") != b".":
            at += 1
        return min(at + 1, len(lines))

    at = through_full_stop(at)
    while at < len(lines) and lines[at].rstrip(b"\n") != b".":
        at += 4
    return through_full_stop(min(at + 1, len(lines)))


class ReplyEnded(Exception):
    """The reply ended early with an error reply."""


class NoReply(Exception):
    """The server did not answer in time, or (closed) ended its output."""

    def __init__(self, message, closed=False):
        super().__init__(message)
        self.closed = closed


class Reader:
    """The server's output, line by line, each read waiting until a
    deadline."""

    def __init__(self, stream):
        self.fd = stream.fileno()
        self.buffer = b""
        self.deadline = None
        self.taken = []  # the lines of the reply being read

    def line(self):
        while b"\n" not in self.buffer:
            left = self.deadline - time.monotonic()
            if left <= 0 or not select.select([self.fd], [], [], left)[0]:
                raise NoReply("no complete reply in time")
            chunk = os.read(self.fd, 65536)
            if not chunk:
                raise NoReply("the server closed its output", closed=True)
            self.buffer += chunk
        line, self.buffer = self.buffer.split(b"\n", 1)
        self.taken.append(line + b"\n")
        return line

    def pending(self, quiet):
        """The output that follows a complete reply before anything more is
        sent: the server read lines of the request as commands of their
        own. Taken until the output has been quiet for `quiet` seconds."""
        if self.buffer:
            self.taken.append(self.buffer)
            self.buffer = b""
        while select.select([self.fd], [], [], quiet)[0]:
            chunk = os.read(self.fd, 65536)
            if not chunk:
                return
            self.taken.append(chunk)

    def rest(self):
        """Everything the server still writes, up to its end."""
        data, self.buffer = self.buffer, b""
        while True:
            left = self.deadline - time.monotonic()
            if left <= 0 or not select.select([self.fd], [], [], left)[0]:
                raise NoReply("the server did not end in time")
            chunk = os.read(self.fd, 65536)
            if not chunk:
                return data
            data += chunk

    def item(self):
        """A line where the line "error" can only begin an error reply."""
        line = self.line()
        if line == b"error":
            self.error_tail()
        return line

    def error_tail(self):
        """The message of an error reply (one line or more) and its "."."""
        while self.line() != b".":
            pass
        raise ReplyEnded()

    def items(self):
        """The items up to a line "."."""
        line = self.item()
        while line != b".":
            yield line
            line = self.item()

    def block(self):
        """A text with every "." doubled, ended by a single "."."""
        while True:
            line, at = self.line(), 0
            while at < len(line):
                if line[at:at + 1] == b"." and line[at + 1:at + 2] != b".":
                    return
                at += 2 if line[at:at + 1] == b"." else 1

    def state(self, first=None):
        """Locations, ".", constraints of four lines each, ".", values, "."."""
        if first != b".":  # else a state of no process
            for _ in self.items():
                pass
        for _ in self.items():
            for _ in range(3):
                self.item()
        for _ in self.items():
            pass

    def edges(self, count):
        for _ in range(int(count)):
            self.item()
        self.item()  # "."

    def reply(self, command):
        """Reads the whole reply to one request."""
        try:
            READERS.get(command, Reader.unknown)(self)
        except ReplyEnded:
            pass
        self.pending(0.05)

    def unknown(self):
        self.item()  # an unknown command's reply is an error reply

    def ok_and_block(self):
        self.item()
        self.block()

    def ok_and_full_stop(self):
        self.item()
        self.item()

    def model(self):
        self.item()  # "ok"
        while True:
            line = self.line()
            if line == b".":
                break
            if line == b"error":
                # A record (its path block, its positions, its message) or
                # an error reply (a message, then ".").
                path, second = self.line(), self.line()
                if not POSITIONS.match(second):
                    if path != b"." and second != b".":
                        self.error_tail()
                    raise ReplyEnded()
            else:  # "warning"
                self.line()
                self.line()
            self.block()
        if self.item() == b"0":
            return
        self.item()  # the variables
        self.item()  # the clocks
        while self.item() != b".":  # a process: its name, its template's
            self.item()
            while self.item() != b".":  # a parameter, then its argument
                self.block()

    def initial_state(self):
        self.item()
        line = self.item()
        if line != b".":
            self.state(line)

    def transitions(self):
        self.item()
        for line in self.items():
            self.state(line)
            count = self.item()
            if count == b"0":
                self.item()  # a deadlocked piece
            else:
                self.edges(count)
                self.state()

    def verdict(self):
        self.item()  # "ok"
        self.item()  # the verdict
        if self.item() == b"-1 0 ":
            return
        self.state()
        for line in self.items():
            self.edges(line)
            self.state()


READERS = {
    "": lambda reader: None,  # empty lines: no command
    "version": Reader.ok_and_block,
    "getOptionsInfo": Reader.ok_and_block,
    "syntaxCheck": Reader.model,
    "newXMLSystem2": Reader.model,
    "setOptions": Reader.ok_and_full_stop,
    "startState": Reader.ok_and_full_stop,
    "getInitialState": Reader.initial_state,
    "getTransitions": Reader.transitions,
    "modelCheck": Reader.verdict,
}


def show(title, data):
    out = sys.stdout.buffer
    out.write(f"=== {title} ===\n".encode())
    out.write(data if data.endswith(b"\n") or not data else data + b"\n")
    out.flush()


def stop(child, what):
    """Cuts the run short, whatever the server does: status 1."""
    child.kill()
    child.wait()
    print(f"=== the server did not {what} in time and was stopped ===")
    return 1


def main(argv):
    args = argv[1:]
    timeout = 60.0
    if len(args) == 4 and args[2] == "--timeout":
        timeout = float(args[3])
        args = args[:2]
    if len(args) != 2:
        sys.stderr.write(__doc__)
        return 2
    server, session = args
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)  # a reader that stops early, such as head
    with open(session, "rb") as f:
        requests = split_requests(f.read())

    child = subprocess.Popen([server], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    reader = Reader(child.stdout)

    timed_out = False

    def answer(title, read):
        nonlocal timed_out
        reader.taken, reader.deadline = [], time.monotonic() + timeout
        try:
            read()
            show(title, b"".join(reader.taken))
            return True
        except NoReply as e:
            show(f"{title}, incomplete: {e}", b"".join(reader.taken))
            timed_out = not e.closed
            return False

    answered = answer("received (the greeting)", reader.ok_and_full_stop)
    for number, (command, lines) in enumerate(requests, 1):
        if not answered:
            break
        text = b"".join(lines)
        show(f"sent {number}", text)
        try:
            child.stdin.write(text)
            child.stdin.flush()
            if number == len(requests):
                # The end of input ends a request cut short as the server
                # would read it from a file.
                child.stdin.close()
        except BrokenPipeError:
            break
        if command in ("quit", ""):
            break
        answered = answer(f"received {number}", lambda: reader.reply(command))
    if timed_out:
        return stop(child, "answer")
    try:
        if not child.stdin.closed:
            child.stdin.close()
    except BrokenPipeError:
        pass
    reader.deadline = time.monotonic() + timeout
    try:
        rest = reader.rest()
    except NoReply:
        return stop(child, "end")
    if rest:
        show("received after the last reply", rest)
    status = child.wait()
    print(f"=== server exited with status {status} ===")
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
