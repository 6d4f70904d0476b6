"""A private Xvfb display, and the one X request xdotool lacks: asking a window to close."""
import os
import socket
import struct
import subprocess
import time


class NoXServer(Exception):
    """No X server could be started here; the suite fails, since the set-up installs Xvfb."""


class Xvfb:
    def __init__(self, width=1280, height=1024):
        self.width = width
        self.height = height
        self.process = None
        self.display = None

    def start(self, timeout=20.0):
        read_end, write_end = os.pipe()
        try:
            self.process = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{self.width}x{self.height}x24",
                 "-nolisten", "tcp", "-noreset"],
                pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        except OSError as error:
            os.close(read_end)
            os.close(write_end)
            raise NoXServer(f"Xvfb cannot be started: {error}")
        os.close(write_end)
        # Xvfb writes its display number to the pipe once it accepts connections.
        deadline = time.monotonic() + timeout
        number = b""
        os.set_blocking(read_end, False)
        while time.monotonic() < deadline and not number.endswith(b"\n"):
            try:
                chunk = os.read(read_end, 16)
                if not chunk:
                    break
                number += chunk
            except BlockingIOError:
                if self.process.poll() is not None:
                    break
                time.sleep(0.05)
        os.close(read_end)
        if not number.strip().isdigit():
            error = b""
            if self.process.poll() is not None:
                error = self.process.stderr.read() or b""
            self.stop()
            raise NoXServer("Xvfb did not come up: " + error.decode(errors="replace").strip()[-300:])
        self.display = ":" + number.strip().decode()
        return self.display

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process = None


def _pad(data):
    return data + b"\0" * (-len(data) % 4)


class XConnection:
    """A bare X11 protocol connection over the display's local socket (no authorisation:
    the suite's own Xvfb runs without one)."""

    def __init__(self, display):
        number = display.lstrip(":").split(".")[0]
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(f"/tmp/.X11-unix/X{number}")
        self.sock.sendall(struct.pack("<BxHHHHxx", 0x6C, 11, 0, 0, 0))
        head = self._read(8)
        length = struct.unpack_from("<H", head, 6)[0]
        self._read(length * 4)
        if head[0] != 1:
            raise OSError("the X server refused the connection")

    def _read(self, count):
        data = b""
        while len(data) < count:
            chunk = self.sock.recv(count - len(data))
            if not chunk:
                raise OSError("the X server closed the connection")
            data += chunk
        return data

    def _reply(self):
        while True:
            packet = self._read(32)
            if packet[0] == 1:
                extra = struct.unpack_from("<I", packet, 4)[0]
                return packet + self._read(extra * 4)
            if packet[0] == 0:
                raise OSError(f"X error {packet[1]}")
            # An event: none are selected, but skip any that arrives.

    def intern_atom(self, name):
        encoded = name.encode()
        body = _pad(struct.pack("<HH", len(encoded), 0) + encoded)
        self.sock.sendall(struct.pack("<BBH", 16, 0, 1 + len(body) // 4) + body)
        return struct.unpack_from("<I", self._reply(), 8)[0]

    def send_delete_window(self, window):
        protocols = self.intern_atom("WM_PROTOCOLS")
        delete = self.intern_atom("WM_DELETE_WINDOW")
        event = struct.pack("<BBHII5I", 33, 32, 0, window, protocols, delete, 0, 0, 0, 0)
        self.sock.sendall(struct.pack("<BBHII", 25, 0, 11, window, 0) + event)
        # A round trip makes sure the server has passed the message on.
        self.sock.sendall(struct.pack("<BxH", 43, 1))
        self._reply()

    def close(self):
        self.sock.close()


def close_window(display, window):
    """Asks a window to close, as a window manager's close button does."""
    connection = XConnection(display)
    try:
        connection.send_delete_window(int(window))
    finally:
        connection.close()
