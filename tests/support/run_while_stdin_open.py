#!/usr/bin/python3
"""Runs a command until this script's standard input closes (or --lifetime
ends), then stops it. Lets tests start helpers such as microsocks that would
otherwise outlive a crashed test.

  run_while_stdin_open.py [--lifetime SECONDS] [--free-port] [--group] -- command args...

With --free-port, "{port}" in the arguments becomes a free loopback port; the
script prints "PORT <n>" once something accepts connections there. With
--group stopping also ends the command's descendants, found by their parent
ids (a server's per-connection children, which may have sessions of their
own).
"""
import os
import socket
import subprocess
import sys
import threading
import time


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def accepts(port):
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=0.2):
            return True
    except OSError:
        return False


def main():
    argv = sys.argv[1:]
    lifetime = 600.0
    want_port = False
    group = False
    while argv and argv[0] != "--":
        if argv[0] == "--lifetime":
            lifetime = float(argv[1])
            argv = argv[2:]
        elif argv[0] == "--free-port":
            want_port = True
            argv = argv[1:]
        elif argv[0] == "--group":
            group = True
            argv = argv[1:]
        else:
            sys.exit("unknown option " + argv[0])
    argv = argv[1:]
    port = free_port() if want_port else 0
    argv = [a.replace("{port}", str(port)) for a in argv]
    child = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)

    def descendants(pid):
        found = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open("/proc/%s/stat" % entry) as f:
                    parent = int(f.read().rsplit(")", 1)[1].split()[1])
            except Exception:
                continue
            if parent == pid:
                found.append(int(entry))
                found.extend(descendants(int(entry)))
        return found

    def stop():
        if group:
            for pid in descendants(child.pid):
                try:
                    os.kill(pid, 9)
                except Exception:
                    pass
        try:
            child.terminate()
            child.wait(timeout=5)
        except Exception:
            child.kill()
        os._exit(0)

    def watch_stdin():
        try:
            while sys.stdin.buffer.read(1024):
                pass
        except Exception:
            pass
        stop()

    threading.Thread(target=watch_stdin, daemon=True).start()
    timer = threading.Timer(lifetime, stop)
    timer.daemon = True
    timer.start()
    if want_port:
        deadline = time.time() + 10
        while time.time() < deadline and child.poll() is None:
            if accepts(port):
                print("PORT %d" % port, flush=True)
                break
            time.sleep(0.05)
    code = child.wait()
    os._exit(code)


if __name__ == "__main__":
    main()
