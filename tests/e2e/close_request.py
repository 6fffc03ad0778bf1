#!/usr/bin/env python3
"""Sends an X window the window manager's close request, as a window manager does: a
WM_PROTOCOLS client message naming WM_DELETE_WINDOW. Usage: close_request.py WINDOW-ID.
The display is the one that DISPLAY names."""
import ctypes
import ctypes.util
import struct
import sys

XCB_CLIENT_MESSAGE = 33
XCB_EVENT_MASK_NO_EVENT = 0


class Cookie(ctypes.Structure):
    _fields_ = [("sequence", ctypes.c_uint)]


class AtomReply(ctypes.Structure):
    _fields_ = [("response_type", ctypes.c_uint8), ("pad0", ctypes.c_uint8), ("sequence", ctypes.c_uint16),
                ("length", ctypes.c_uint32), ("atom", ctypes.c_uint32)]


def main():
    window = int(sys.argv[1], 0)
    xcb = ctypes.CDLL(ctypes.util.find_library("xcb") or "libxcb.so.1")
    libc = ctypes.CDLL(None)
    xcb.xcb_connect.restype = ctypes.c_void_p
    xcb.xcb_connect.argtypes = [ctypes.c_char_p, ctypes.c_void_p]
    xcb.xcb_connection_has_error.argtypes = [ctypes.c_void_p]
    xcb.xcb_intern_atom.restype = Cookie
    xcb.xcb_intern_atom.argtypes = [ctypes.c_void_p, ctypes.c_uint8, ctypes.c_uint16, ctypes.c_char_p]
    xcb.xcb_intern_atom_reply.restype = ctypes.POINTER(AtomReply)
    xcb.xcb_intern_atom_reply.argtypes = [ctypes.c_void_p, Cookie, ctypes.c_void_p]
    xcb.xcb_send_event_checked.restype = Cookie
    xcb.xcb_send_event_checked.argtypes = [ctypes.c_void_p, ctypes.c_uint8, ctypes.c_uint32, ctypes.c_uint32,
                                           ctypes.c_char_p]
    xcb.xcb_request_check.restype = ctypes.c_void_p
    xcb.xcb_request_check.argtypes = [ctypes.c_void_p, Cookie]
    xcb.xcb_disconnect.argtypes = [ctypes.c_void_p]
    libc.free.argtypes = [ctypes.c_void_p]

    connection = xcb.xcb_connect(None, None)
    if not connection or xcb.xcb_connection_has_error(connection):
        sys.exit("cannot open the display")

    def atom(name):
        reply = xcb.xcb_intern_atom_reply(connection, xcb.xcb_intern_atom(connection, 0, len(name), name), None)
        if not reply:
            sys.exit("cannot look up " + name.decode())
        value = reply.contents.atom
        libc.free(reply)
        return value

    protocols, delete_window = atom(b"WM_PROTOCOLS"), atom(b"WM_DELETE_WINDOW")
    current_time = 0
    event = struct.pack("=BBHII5I", XCB_CLIENT_MESSAGE, 32, 0, window, protocols, delete_window, current_time, 0, 0, 0)
    cookie = xcb.xcb_send_event_checked(connection, 0, window, XCB_EVENT_MASK_NO_EVENT, event)
    error = xcb.xcb_request_check(connection, cookie)
    xcb.xcb_disconnect(connection)
    if error:
        libc.free(error)
        sys.exit("the close request was refused (no such window?)")


if __name__ == "__main__":
    main()
