"""The frames the preloaded recorder sends (record/frame_stream.h): their headers on a socket,
their pixels in a ring of slots in shared memory that the program made and passed down the
socket before its first frame, each slot freed again by one byte sent back. The pixels are R,
G, B bytes, rows from the bottom up (record/frame_read.h)."""
from __future__ import annotations

import array
import mmap
import os
import socket
import struct

from .failure import Failure

HEADER = struct.Struct("<4I2q")  # magic, width, height, index, swap_ns, previous_cost_ns
RING = struct.Struct("<2IQ")  # magic, slots, slot_bytes
MAGIC = 0x4656524F  # "ORVF"
RING_MAGIC = 0x5256524F  # "ORVR"
PIXEL_BYTES = 3
FD_SIZE = array.array("i").itemsize


def receive(connection: socket.socket, into: memoryview) -> bool:
    """Fills into from the connection; False where the program closed its end first (reset,
    where it left frees unread: what it sent before is read all the same)."""
    got = 0
    while got < len(into):
        try:
            count = connection.recv_into(into[got:])
        except ConnectionResetError:
            return False
        if count == 0:
            return False
        got += count
    return True


class FrameStream:
    """`header()` gives each frame's header in turn, `pixels()` the frame's pixels in its slot
    while it is used, and `free()` gives its slot back to the program; `close()` unmaps the
    ring."""

    def __init__(self, connection: socket.socket, who: str) -> None:
        self.connection = connection
        self.out_of_step = f"{who}: the recorder's stream is out of step"
        self.memory: mmap.mmap | None = None
        self.view: memoryview | None = None
        self.slots = 0
        self.slot_bytes = 0
        self.taken = 0  # frames whose slot has been given back
        self._header = bytearray(HEADER.size)

    def _open_ring(self) -> bool:
        """The ring that comes before the first frame; False where the program closed first."""
        try:
            data, control, _, _ = self.connection.recvmsg(RING.size,
                                                          socket.CMSG_SPACE(FD_SIZE))
        except ConnectionResetError:
            return False
        passed = [fd for level, kind, fds in control
                  if level == socket.SOL_SOCKET and kind == socket.SCM_RIGHTS
                  for fd in array.array("i", fds[:len(fds) - len(fds) % FD_SIZE])]
        try:
            if not data:
                return False
            rest = bytearray(RING.size - len(data))
            if not receive(self.connection, memoryview(rest)):
                return False
            magic, slots, slot_bytes = RING.unpack(bytes(data) + bytes(rest))
            if magic != RING_MAGIC or len(passed) != 1 or slots < 1:
                raise Failure(self.out_of_step)
            try:
                self.memory = mmap.mmap(passed[0], slots * slot_bytes, mmap.MAP_SHARED,
                                        mmap.PROT_READ)
            except (OSError, ValueError):
                raise Failure(self.out_of_step) from None
        finally:
            for fd in passed:
                os.close(fd)
        self.view = memoryview(self.memory)
        self.slots, self.slot_bytes = slots, slot_bytes
        return True

    def header(self) -> tuple[int, int, int, int, int, int] | None:
        """The next header as (magic, width, height, index, swap_ns, previous_cost_ns); None
        where the program closed its end first. Waits as long as the connection's timeout."""
        if self.memory is None and not self._open_ring():
            return None
        if not receive(self.connection, memoryview(self._header)):
            return None
        return HEADER.unpack(self._header)

    def pixels(self, width: int, height: int) -> memoryview:
        """The pixels of the frame whose header came last, in its slot until free()."""
        assert self.view is not None
        size = width * height * PIXEL_BYTES
        if size > self.slot_bytes:
            raise Failure(self.out_of_step)
        at = (self.taken % self.slots) * self.slot_bytes
        return self.view[at:at + size]

    def free(self) -> None:
        """Gives the frame's slot back to the program, if it is still there to take it."""
        self.taken += 1
        try:
            self.connection.send(b"\1")
        except OSError:
            pass  # the program has ended; the frames it sent are still in the ring

    def close(self) -> None:
        if self.view is not None:
            self.view.release()
            self.view = None
        if self.memory is not None:
            try:
                self.memory.close()
            except BufferError:
                pass  # a frame still in use where a write failed: unmapped once it is gone
            self.memory = None
