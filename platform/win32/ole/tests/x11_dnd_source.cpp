// A drag source of another program on the tests' X display, as a file manager drags files:
//   x11_dnd_source DISPLAY TITLE X Y URIS
// drags the text/uri-list URIS over the window titled TITLE to the screen point X,Y and drops
// it there when the window takes it; URIS "@FILE" is the list FILE holds (a list longer than a
// command line's argument may be). Prints "status 0|1 ACTION" and, after a drop,
// "finished 0|1 ACTION"; ends with status 1 when the window does not answer. Xlib only.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <string>

namespace {

// Depth-first search below `under` for a window whose name, as XFetchName reads it, equals
// `title`. Each child is checked before its own children, the search goes at most `depth` levels
// down, and the loop stops at the first match. The answer is 0 when nothing matches or the tree
// cannot be read.
Window titled(Display* dpy, Window under, const char* title, int depth) {
    Window root = 0, parent = 0, *children = nullptr, found = 0;
    unsigned count = 0;
    if (!XQueryTree(dpy, under, &root, &parent, &children, &count))
        return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(dpy, children[i], &name) && name && std::strcmp(name, title) == 0)
            found = children[i];
        if (name)
            XFree(name);
        if (!found && depth > 1)
            found = titled(dpy, children[i], title, depth - 1);
    }
    if (children)
        XFree(children);
    return found;
}

// Events already queued are taken at once. Otherwise the display's socket is polled in spans of up
// to ten seconds, and a span with no data (or a poll error) gives false, which drag takes as a
// window that does not answer.
bool next(Display* dpy, XEvent& e) {
    pollfd p{ConnectionNumber(dpy), POLLIN, 0};
    while (XPending(dpy) == 0) {
        if (poll(&p, 1, 10000) <= 0)
            return false;
    }
    XNextEvent(dpy, &e);
    return true;
}

std::string nameOf(Display* dpy, long atom) {
    // None prints as "none", so a refusal with no action still prints a word; an atom the server
    // cannot name prints as an empty string.
    if (atom == None)
        return "none";
    char* name = XGetAtomName(dpy, static_cast<Atom>(atom));
    std::string out = name ? name : "";
    if (name)
        XFree(name);
    return out;
}

} // namespace

// Exit codes: 1 when no window has the title or the target goes silent, 2 when the @FILE list
// cannot be read, 0 once the exchange ends with either a refusing status or a finished message.
static int drag(Display* dpy, char** argv) {
    const Window target = titled(dpy, DefaultRootWindow(dpy), argv[2], 4);
    if (!target)
        return 1;
    const int x = std::atoi(argv[3]), y = std::atoi(argv[4]);
    std::string uris = argv[5];
    if (!uris.empty() && uris.front() == '@') {
        std::ifstream in(uris.substr(1), std::ios::binary);
        if (!in)
            return 2;
        uris.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The 1x1 window is never mapped. It only names this program as the source in every message
    // and owns the selection that the target reads the data from.
    const Window me = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
    auto atom = [&](const char* name) { return XInternAtom(dpy, name, False); };
    const Atom selection = atom("XdndSelection"), uriList = atom("text/uri-list");
    // The selection must be owned before XdndEnter goes out, since the target may ask for the data
    // as soon as it hears of the drag.
    XSetSelectionOwner(dpy, selection, me, CurrentTime);
    // Every XDND client message carries the source window in l[0]; each call fills the other four
    // longs.
    auto send = [&](const char* type, long l1, long l2, long l3, long l4) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = target;
        e.xclient.message_type = atom(type);
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(me);
        e.xclient.data.l[1] = l1;
        e.xclient.data.l[2] = l2;
        e.xclient.data.l[3] = l3;
        e.xclient.data.l[4] = l4;
        XSendEvent(dpy, target, False, NoEventMask, &e);
        XFlush(dpy);
    };
    // The top byte of l[1] is the protocol version, 5. Its bit 0 is clear, which says the offered
    // types are the ones in l[2..4], here text/uri-list alone.
    send("XdndEnter", 5L << 24, static_cast<long>(uriList), 0, 0);
    // The point is packed with x in the high 16 bits and y in the low ones: x=100, y=40 gives
    // 0x00640028.
    send("XdndPosition", 0, (static_cast<long>(x) << 16) | y, CurrentTime,
         static_cast<long>(atom("XdndActionCopy")));
    bool accepted = false;
    for (;;) {
        XEvent e{};
        if (!next(dpy, e))
            return 1;
        // The target fetches the list by converting XdndSelection into a property of its own
        // window. A request for any other type is refused by replying with property None.
        if (e.type == SelectionRequest) {
            const XSelectionRequestEvent& r = e.xselectionrequest;
            XEvent reply{};
            reply.xselection.type = SelectionNotify;
            reply.xselection.requestor = r.requestor;
            reply.xselection.selection = r.selection;
            reply.xselection.target = r.target;
            reply.xselection.time = r.time;
            reply.xselection.property = r.target == uriList ? r.property : None;
            if (r.target == uriList)
                XChangeProperty(dpy, r.requestor, r.property, uriList, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(uris.data()),
                                static_cast<int>(uris.size()));
            XSendEvent(dpy, r.requestor, False, NoEventMask, &reply);
            XFlush(dpy);
            continue;
        }
        if (e.type != ClientMessage)
            continue;
        // Bit 0 of l[1] says whether the target takes the drop, and l[4] is the action it
        // proposes. A refusal ends the drag with XdndLeave and exit 0, because the refusal is
        // itself the printed answer.
        if (e.xclient.message_type == atom("XdndStatus")) {
            accepted = e.xclient.data.l[1] & 1;
            std::printf("status %d %s\n", accepted ? 1 : 0, nameOf(dpy, e.xclient.data.l[4]).c_str());
            std::fflush(stdout);
            if (!accepted) {
                send("XdndLeave", 0, 0, 0, 0);
                return 0;
            }
            send("XdndDrop", 0, CurrentTime, 0, 0);
        } else if (e.xclient.message_type == atom("XdndFinished")) {
            std::printf("finished %d %s\n", (e.xclient.data.l[1] & 1) ? 1 : 0,
                        nameOf(dpy, e.xclient.data.l[2]).c_str());
            return 0;
        }
    }
}

int main(int argc, char** argv) {
    if (argc != 6)
        return 2;
    Display* dpy = XOpenDisplay(argv[1]);
    if (!dpy)
        return 2;
    const int code = drag(dpy, argv);
    XCloseDisplay(dpy);
    return code;
}
