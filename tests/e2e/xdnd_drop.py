#!/usr/bin/env python3
"""Drops files on the X window under a screen point, as a file manager does:
the X drag-and-drop protocol (XDND, version 5) with text/uri-list, the source
answering the target's request for the data.

    xdnd_drop.py [--mark MARK] X Y FILE...

With --mark, the file MARK is created as the drop is sent (after the target
said it takes it), for a bench that times what the drop starts.

Exit code 0 when the target accepted and took the drop, 1 when it refused or
did not answer in time (a test may try again), 2 when no window under the
point takes drops.
"""
import sys
import time
import urllib.parse

from Xlib import X, display
from Xlib.protocol import event


def main():
    arguments = sys.argv[1:]
    mark = None
    if arguments[:1] == ["--mark"]:
        mark, arguments = arguments[1], arguments[2:]
    x, y = int(arguments[0]), int(arguments[1])
    files = arguments[2:]
    d = display.Display()
    root = d.screen().root
    atom = d.intern_atom
    aware, uri_list = atom("XdndAware"), atom("text/uri-list")
    selection = atom("XdndSelection")
    payload = "".join("file://" + urllib.parse.quote(f) + "\r\n" for f in files).encode()

    source = root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
    source.set_selection_owner(selection, X.CurrentTime)

    # The innermost window under the point that says it takes drops.
    target, window = None, root
    while True:
        if window != root and aware in window.list_properties():
            target = window
        child = window.translate_coords(root, x, y).child
        if not child:
            break
        window = child
    if target is None:
        return 2
    root.warp_pointer(x, y)

    def send(kind, data):
        message = event.ClientMessage(window=target, client_type=atom(kind), data=(32, data + [0] * (5 - len(data))))
        target.send_event(message, event_mask=0)
        d.flush()

    def answer(request):
        # The target asks for the data: put it on its property and say so.
        prop = request.property if request.target == uri_list else X.NONE
        if prop:
            request.requestor.change_property(prop, uri_list, 8, payload)
        notify = event.SelectionNotify(time=request.time, requestor=request.requestor, selection=request.selection,
                                       target=request.target, property=prop)
        request.requestor.send_event(notify)
        d.flush()

    def wait_for(kind, seconds):
        deadline = time.time() + seconds
        while time.time() < deadline:
            while d.pending_events():
                e = d.next_event()
                if e.type == X.SelectionRequest:
                    answer(e)
                elif e.type == X.ClientMessage and e.client_type == atom(kind):
                    return e
            time.sleep(0.01)
        return None

    send("XdndEnter", [source.id, 5 << 24, uri_list])
    send("XdndPosition", [source.id, 0, (x << 16) | y, X.CurrentTime, atom("XdndActionCopy")])
    status = wait_for("XdndStatus", 5)
    if status is None or not status.data[1][1] & 1:
        send("XdndLeave", [source.id])
        return 1
    if mark:
        open(mark, "w").close()
    send("XdndDrop", [source.id, 0, X.CurrentTime])
    finished = wait_for("XdndFinished", 10)
    # Requests for the data may still come after the finish: answer a moment longer.
    wait_for("none", 1)
    return 0 if finished is not None else 1


if __name__ == "__main__":
    sys.exit(main())
