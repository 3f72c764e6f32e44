/*
 * Carries a drag from one program to others in the same sandbox over local sockets in the run
 * folder. A program that accepts files listens on a socket named by its process id, serves each
 * connection on its own thread, and hands every decoded request to a message-only window, so that
 * drop sessions run on the thread that called listen. The dragging side, RemoteDrag, connects to
 * every other program's socket and renders its data into a clipboard store slot. It then asks the
 * peers in turn whether the pointer is over one of their targets; the first to answer yes gets the
 * drop or the leave.
 */
#include "drop_link.h"

#include "clipboard_store.h"
#include "drop_session.h"
#include "medium.h"

#include "pal/com/link.h"
#include "pal/sandbox.h"
#include "win/user.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <future>
#include <mutex>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;
namespace wire_link = pal::com::link;

namespace pal::ole {
namespace {

// These values are the wire's first byte; decode refuses any other.
enum class Kind : std::uint8_t { Move = 1, Drop = 2, Leave = 3 };

// slot is the clipboard store slot the dragging program rendered into, and the receiving program
// builds its data object from that slot; ok holds the effects the drag allows.
struct Request {
    Kind kind = Kind::Move;
    POINT point{};
    DWORD keys = 0;
    DWORD ok = 0;
    std::int64_t slot = 0;
};

// here is true when the pointer is over one of the answering program's targets.
struct Reply {
    bool here = false;
    DWORD effect = DROPEFFECT_NONE;
};

// The body sizes without the length prefix: for a request, kind 1 byte + x, y, keys and ok at 4
// each + slot 8 = 25 bytes.
constexpr size_t kRequestBytes = 1 + 4 + 4 + 4 + 4 + 8;
constexpr size_t kReplyBytes = 1 + 4;
// Bounds both the wait for the serving thread and, as the receive timeout, the dragging side's
// wait for a reply.
constexpr int kReplyTimeoutSeconds = 10;

// Appends the low `bytes` bytes of v, least significant first: 0x0102 with 4 gives 02 01 00 00.
void dropLinkPut(std::string& out, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
// Reads little-endian from `at` and advances it; callers check the body's size first, since no
// bounds are checked here.
std::uint64_t take(std::string_view in, size_t& at, int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= static_cast<std::uint64_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    at += static_cast<size_t>(bytes);
    return v;
}

// A 25-byte request body goes out behind the prefix 19 00 00 00.
std::string frame(const std::string& body) {
    std::string out;
    dropLinkPut(out, body.size(), 4);
    return out + body;
}

std::string encode(const Request& r) {
    std::string b;
    dropLinkPut(b, static_cast<std::uint8_t>(r.kind), 1);
    // Negative coordinates pass through as two's complement: -5 goes out as 0xFFFFFFFB and decode
    // turns it back into -5.
    dropLinkPut(b, static_cast<std::uint32_t>(r.point.x), 4);
    dropLinkPut(b, static_cast<std::uint32_t>(r.point.y), 4);
    dropLinkPut(b, r.keys, 4);
    dropLinkPut(b, r.ok, 4);
    dropLinkPut(b, static_cast<std::uint64_t>(r.slot), 8);
    return frame(b);
}

bool decode(std::string_view body, Request& r) {
    if (body.size() != kRequestBytes)
        return false;
    size_t at = 0;
    const auto kind = static_cast<std::uint8_t>(take(body, at, 1));
    if (kind < 1 || kind > 3)
        return false;
    r.kind = static_cast<Kind>(kind);
    r.point.x = static_cast<LONG>(static_cast<std::uint32_t>(take(body, at, 4)));
    r.point.y = static_cast<LONG>(static_cast<std::uint32_t>(take(body, at, 4)));
    r.keys = static_cast<DWORD>(take(body, at, 4));
    r.ok = static_cast<DWORD>(take(body, at, 4));
    r.slot = static_cast<std::int64_t>(take(body, at, 8));
    return true;
}

std::string encode(const Reply& r) {
    std::string b;
    dropLinkPut(b, r.here ? 1 : 0, 1);
    dropLinkPut(b, r.effect, 4);
    return frame(b);
}

bool decode(std::string_view body, Reply& r) {
    if (body.size() != kReplyBytes)
        return false;
    size_t at = 0;
    r.here = take(body, at, 1) != 0;
    r.effect = static_cast<DWORD>(take(body, at, 4));
    return true;
}

// Peers are found by the "drop-" prefix of these names.
fs::path socketOf(pid_t pid) {
    return pal::sandbox::runDir() / ("drop-" + std::to_string(pid));
}

// Work for the serving thread, run by its message loop (and every modal loop inside it).
constexpr UINT kRunWork = WM_USER + 1;
constexpr wchar_t kDeliveryClass[] = L"DVDropLink";

// lParam is a heap function posted by runThere; the unique_ptr frees it once it has run.
LRESULT deliveryProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kRunWork) {
        std::unique_ptr<std::function<void()>> work(reinterpret_cast<std::function<void()>*>(lParam));
        (*work)();
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND newDeliveryWindow() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = deliveryProc;
    wc.lpszClassName = kDeliveryClass;
    RegisterClassExW(&wc); // already registered after the first time
    // A message-only window is never shown; it only receives the posted work.
    return CreateWindowExW(0, kDeliveryClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
}

// One drag that another program brings here; touched only on the serving thread.
struct Visit {
    std::int64_t slot = -1;
    std::unique_ptr<DropSession> session;

    // Another slot means another drag, so the old session is dropped and a new one built over that
    // slot's stored data; a Leave keeps the session and answers not here.
    Reply handle(const Request& r) {
        Reply reply;
        if (!session || slot != r.slot) {
            session.reset();
            Ref<IDataObject> data(newStoredDataObject(r.slot));
            session = std::make_unique<DropSession>(data.get());
            slot = r.slot;
        }
        switch (r.kind) {
        case Kind::Move:
            reply.here = session->step(r.point, r.keys, r.ok, reply.effect);
            break;
        case Kind::Drop:
            reply.effect = session->drop(r.point, r.keys, r.ok);
            reply.here = true;
            break;
        case Kind::Leave:
            session->leave();
            break;
        }
        return reply;
    }
};

class Server;
Server& server();

class Server {
public:
    // Makes the delivery window on the calling thread if none is alive; returns early when already
    // listening at this process's path, and a different path stops the old listener first.
    void listen() {
        std::lock_guard lock(mutex_);
        if (!IsWindow(delivery_))
            delivery_ = newDeliveryWindow();
        const fs::path path = socketOf(::getpid());
        if (listener_ && path == path_)
            return;
        stop();
        wire_link::Fd fd = wire_link::listenAt(path);
        if (!fd)
            return;
        // The accepting thread waits in accept itself; shutting the socket down wakes it.
        ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
        path_ = path;
        owner_ = ::getpid();
        listener_ = std::make_shared<wire_link::Fd>(std::move(fd));
        // The thread holds its own share of the listener, so stop's reset does not close the
        // socket beneath a pending accept.
        std::thread([this, listener = listener_] { acceptLoop(listener); }).detach();
        // The server lives as long as the process, so its socket goes at the process's end; one
        // left by a process that never got there is swept by the next start.
        static std::once_flag registered;
        std::call_once(registered, [] { std::atexit([] { server().removeOwnSocket(); }); });
    }

    void removeOwnSocket() {
        // A thread stopped at exit while holding the lock leaves the socket to the next start.
        // The socket is this process's by the process that bound it: asking for the run folder's
        // path here would make the folder again after its sandbox has gone.
        std::unique_lock lock(mutex_, std::try_to_lock);
        if (lock.owns_lock() && listener_ && owner_ == ::getpid())
            ::unlink(path_.c_str());
    }

private:
    void stop() {
        if (!listener_)
            return;
        ::shutdown(listener_->get(), SHUT_RDWR);
        ::unlink(path_.c_str());
        listener_.reset();
    }

    void acceptLoop(std::shared_ptr<wire_link::Fd> listener) {
        for (;;) {
            bool refused = false;
            // Refused connections, EINTR and ECONNABORTED keep the loop going; any other failure,
            // as after shutdown, ends it.
            wire_link::Fd client = wire_link::acceptFrom(listener->get(), refused);
            if (client) {
                // Each connection gets its own thread, so a slow peer does not hold up accepting
                // others.
                std::thread([this, c = std::make_shared<wire_link::Fd>(std::move(client))] {
                    serve(*c);
                }).detach();
            } else if (!refused && errno != EINTR && errno != ECONNABORTED) {
                return; // shut down
            }
        }
    }

    // Runs `work` on the serving thread and waits for it; false when it could not run there.
    bool runThere(const std::function<void()>& work) {
        // The box shares the promise, so work that runs after a timed-out wait still has somewhere
        // to set its value.
        auto done = std::make_shared<std::promise<void>>();
        std::future<void> finished = done->get_future();
        auto* boxed = new std::function<void()>([work, done] {
            work();
            done->set_value();
        });
        HWND target;
        {
            std::lock_guard lock(mutex_);
            target = delivery_;
        }
        // Posting fails when the delivery window is gone; the box then never arrives and is freed
        // here.
        if (!PostMessageW(target, kRunWork, 0, reinterpret_cast<LPARAM>(boxed))) {
            delete boxed;
            return false;
        }
        // A timeout returns false even though the work may still run later.
        return finished.wait_for(std::chrono::seconds(kReplyTimeoutSeconds)) == std::future_status::ready;
    }

    void serve(wire_link::Fd& fd) {
        auto visit = std::make_shared<Visit>();
        std::string body;
        while (wire_link::readFrame(fd.get(), body) == wire_link::ReadResult::Frame) {
            Request request;
            if (!decode(body, request))
                break;
            // The work may outlive a wait that timed out, so it owns what it touches.
            auto reply = std::make_shared<Reply>();
            // Work that could not run, or timed out, answers not here and no effect.
            if (!runThere([visit, request, reply] { *reply = visit->handle(request); }))
                *reply = Reply{};
            if (!wire_link::sendAll(fd.get(), encode(*reply)))
                break;
        }
        // The drag has ended or its program has gone: whatever it was over is left.
        runThere([visit] { visit->session.reset(); });
    }

    std::mutex mutex_;
    HWND delivery_ = nullptr;
    fs::path path_;
    pid_t owner_ = 0; // the process that bound path_
    std::shared_ptr<wire_link::Fd> listener_;
};

Server& server() {
    // Allocated and never freed, so the atexit handler can still reach it during shutdown.
    static Server* s = new Server;
    return *s;
}

} // namespace

void listenForDrops() {
    server().listen();
}

struct RemoteDrag::Peer {
    wire_link::Fd fd;
    bool alive = true;

    // One round trip; after any failure the peer is marked dead and never asked again, and the
    // receive timeout set in prepare bounds the wait.
    std::optional<Reply> ask(const Request& r) {
        if (!alive)
            return std::nullopt;
        std::string body;
        Reply reply;
        if (wire_link::sendAll(fd.get(), encode(r)) &&
            wire_link::readFrame(fd.get(), body) == wire_link::ReadResult::Frame && decode(body, reply))
            return reply;
        alive = false;
        return std::nullopt;
    }
};

RemoteDrag::RemoteDrag(IDataObject* data) : data_(data) {}

// The active peer is told to leave first; closing the connections then ends their serve loops,
// which release their sessions.
RemoteDrag::~RemoteDrag() {
    leave();
    peers_.clear();
    if (slot_ >= 0)
        ClipboardStore::instance().dropSlot(slot_);
}

// Runs once per drag; later calls only report whether peers were kept. A missing run folder leaves
// ec set and no peers.
bool RemoteDrag::prepare() {
    if (prepared_)
        return !peers_.empty();
    prepared_ = true;
    std::vector<fs::path> sockets;
    std::error_code ec;
    const fs::path own = socketOf(::getpid());
    for (const auto& entry : fs::directory_iterator(pal::sandbox::runDir(), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("drop-", 0) == 0 && entry.path() != own)
            sockets.push_back(entry.path());
    }
    // Sorting keeps the order in which peers are asked the same for every step.
    std::sort(sockets.begin(), sockets.end());
    for (const fs::path& s : sockets) {
        wire_link::Fd fd = wire_link::connectTo(s);
        if (!fd)
            continue;
        timeval timeout{kReplyTimeoutSeconds, 0};
        ::setsockopt(fd.get(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        auto peer = std::make_unique<Peer>();
        peer->fd = std::move(fd);
        peers_.push_back(std::move(peer));
    }
    if (peers_.empty())
        return false;
    slot_ = ClipboardStore::instance().newSlot();
    // The data is rendered before any request, so peers can read it by slot number.
    if (slot_ < 0 || renderInto(slot_, data_) < 0) {
        peers_.clear();
        return false;
    }
    return true;
}

// Peers are asked in order and the first that answers here wins; a different peer taking over
// sends Leave to the previous one. With no peer over, the active one is left.
bool RemoteDrag::step(POINT point, DWORD keys, DWORD ok, DWORD& effect) {
    effect = DROPEFFECT_NONE;
    if (!prepare())
        return false;
    for (auto& peer : peers_) {
        const std::optional<Reply> reply = peer->ask(Request{Kind::Move, point, keys, ok, slot_});
        if (!reply || !reply->here)
            continue;
        if (active_ && active_ != peer.get())
            active_->ask(Request{Kind::Leave, point, keys, ok, slot_});
        active_ = peer.get();
        // With ok = COPY|MOVE (3) and a reply of MOVE|LINK (6), the effect is MOVE (2).
        effect = reply->effect & ok;
        return true;
    }
    leave();
    return false;
}

DWORD RemoteDrag::drop(POINT point, DWORD keys, DWORD ok) {
    // Clearing active_ first means the destructor's leave sends no Leave after the drop.
    Peer* peer = std::exchange(active_, nullptr);
    if (!peer)
        return DROPEFFECT_NONE;
    const std::optional<Reply> reply = peer->ask(Request{Kind::Drop, point, keys, ok, slot_});
    return reply ? reply->effect & ok : DROPEFFECT_NONE;
}

void RemoteDrag::leave() {
    if (Peer* peer = std::exchange(active_, nullptr))
        peer->ask(Request{Kind::Leave, POINT{}, 0, 0, slot_});
}

} // namespace pal::ole
