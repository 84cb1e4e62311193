"""What a user does to a window with a window manager, done through libX11 itself (Xvfb runs
none): move and size it, or close it as its close button does."""
from __future__ import annotations

import ctypes
from contextlib import contextmanager

CLIENT_MESSAGE = 33


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class Event(ctypes.Union):
    _fields_ = [("client", ClientMessage), ("pad", ctypes.c_long * 24)]


def library() -> ctypes.CDLL:
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XMoveResizeWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                      ctypes.c_int, ctypes.c_uint, ctypes.c_uint]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(Event)]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    return x11


@contextmanager
def connection(display: str):
    x11 = library()
    handle = x11.XOpenDisplay(display.encode())
    assert handle, f"cannot open {display}"
    try:
        yield x11, handle
        x11.XSync(handle, 0)
    finally:
        x11.XCloseDisplay(handle)


def move_window(display: str, window: str, x: int, y: int, width: int, height: int) -> None:
    with connection(display) as (x11, handle):
        x11.XMoveResizeWindow(handle, int(window, 16), x, y, width, height)


def close_window(display: str, window: str) -> None:
    """WM_DELETE_WINDOW, on which GLUT ends the program through exit()."""
    with connection(display) as (x11, handle):
        event = Event()
        event.client.type = CLIENT_MESSAGE
        event.client.window = int(window, 16)
        event.client.message_type = x11.XInternAtom(handle, b"WM_PROTOCOLS", 0)
        event.client.format = 32
        event.client.data[0] = x11.XInternAtom(handle, b"WM_DELETE_WINDOW", 0)
        x11.XSendEvent(handle, int(window, 16), 0, 0, ctypes.byref(event))
