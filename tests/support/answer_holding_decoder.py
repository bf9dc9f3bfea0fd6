#!/usr/bin/python3
"""A stand-in for the picture decoder in tests, started as the decoder is
(its socket as descriptor 3, "--parent <pid>"). It starts the real decoder
behind it and passes every message on as it is, descriptors included, but
holds each answer of the real decoder back: LUMORA_TEST_ANSWER_DELAY_MS
before passing it on, and for ever once the program has handed it the file
LUMORA_TEST_HOLD_PATH (a decoder that stays in its header rules), or, when
LUMORA_TEST_RELEASE_PATH is set, until a file is there (a file beside it
named with ".held" added says that one waits).
LUMORA_TEST_REAL_DECODER names the real decoder."""

import os
import select
import socket
import time

MAX_MESSAGE = 1 << 24
MAX_DESCRIPTORS = 8


def send(channel, message, descriptors):
    if descriptors:
        socket.send_fds(channel, [message], descriptors)
    else:
        channel.send(message)


def main():
    real = os.environ["LUMORA_TEST_REAL_DECODER"]
    delay = int(os.environ.get("LUMORA_TEST_ANSWER_DELAY_MS", "0")) / 1000.0
    held_path = os.environ.get("LUMORA_TEST_HOLD_PATH", "")
    release_path = os.environ.get("LUMORA_TEST_RELEASE_PATH", "")
    program = socket.socket(fileno=3)
    ours, theirs = socket.socketpair(socket.AF_UNIX, socket.SOCK_SEQPACKET)
    child = os.fork()
    if child == 0:
        # The real decoder follows this process as its parent.
        os.dup2(theirs.fileno(), 3)
        os.execv(real, [real, "--parent", str(os.getppid())])
    theirs.close()
    # The program's wait for a start (descriptor 4) ends once the real
    # decoder, which inherited it, closes it.
    try:
        os.close(4)
    except OSError:
        pass
    holding = False
    held = []
    while True:
        ready, _, _ = select.select([program, ours], [], [], 0.02 if held else None)
        if held and os.path.exists(release_path):
            holding = False
            for message, descriptors in held:
                send(program, message, descriptors)
                for descriptor in descriptors:
                    os.close(descriptor)
            held = []
        if program in ready:
            message, descriptors, _, _ = socket.recv_fds(program, MAX_MESSAGE, MAX_DESCRIPTORS)
            if not message and not descriptors:
                return
            for descriptor in descriptors:
                if held_path and os.readlink("/proc/self/fd/%d" % descriptor) == held_path:
                    holding = True
            send(ours, message, descriptors)
            for descriptor in descriptors:
                os.close(descriptor)
        if ours in ready:
            message, descriptors, _, _ = socket.recv_fds(ours, MAX_MESSAGE, MAX_DESCRIPTORS)
            if not message and not descriptors:
                return
            if holding and release_path:
                held.append((message, descriptors))
                open(release_path + ".held", "w").close()
                continue
            if not holding:
                time.sleep(delay)
                send(program, message, descriptors)
            for descriptor in descriptors:
                os.close(descriptor)


if __name__ == "__main__":
    main()
