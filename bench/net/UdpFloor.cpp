// The kernel's cost of one UDP datagram on loopback, without ENet or the service:
// one sender spreads datagrams over N receiving sockets read by a few threads, with
// sendto or with sendmmsg batches. Its CPU per datagram is the floor under the
// service's own cost, since on loopback the sender also pays for the delivery.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <CLI/CLI.hpp>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>
#include <vector>

namespace {

// Measures the CPU time that one sending thread spends per loopback datagram while other threads
// drain the receiving sockets. The main thread opens the sockets, starts the receivers, sends
// round robin over all addresses, then stops and joins the receivers before printing. The threads
// share the descriptor list, which stays unchanged while they run, an atomic stop flag and an
// atomic count of datagrams received.
struct Options {
    int sockets = 1000;
    int batch = 1;  // 1: sendto; more: sendmmsg with this many datagrams per call
    int receivers = 4;
    int bytes = 120;
    long datagrams = 400000;
    bool spin = false;  // receivers poll without sleeping
};

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

// Binds to port 0, so the kernel picks a free port, and getsockname writes that port back into
// `bound` for the sender to use. Returns -1 if one of these calls fails.
int OpenReceiver(sockaddr_in& bound) {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    bound = {};
    bound.sin_family = AF_INET;
    bound.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof bound;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&bound), sizeof bound) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len) != 0)
        return -1;
    const int buffer = 1 << 20;
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    return fd;
}

// Reads every socket i with i % count == index until told to stop.
void Receive(const std::vector<int>& fds, int index, int count, bool spin,
             const std::atomic<bool>& stop, std::atomic<long>& received) {
    const int ep = epoll_create1(0);
    // The stride gives each socket to exactly one thread: with 4 receivers, index 1 reads sockets
    // 1, 5, 9 and so on.
    for (int i = index; i < static_cast<int>(fds.size()); i += count) {
        // The event carries the position in fds, not the descriptor, so the read below looks it up
        // again.
        epoll_event e{EPOLLIN, {.u32 = static_cast<std::uint32_t>(i)}};
        epoll_ctl(ep, EPOLL_CTL_ADD, fds[i], &e);
    }
    char buffer[2048];
    epoll_event events[256];
    while (!stop) {
        // The 50 ms timeout bounds how long an idle receiver takes to notice the stop flag;
        // spinning passes 0 and returns at once.
        const int n = epoll_wait(ep, events, 256, spin ? 0 : 50);
        for (int k = 0; k < n; ++k)
            while (recv(fds[events[k].data.u32], buffer, sizeof buffer, 0) > 0) ++received;
    }
    close(ep);
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    CLI::App app{"Loopback UDP: the kernel's cost per datagram"};
    app.add_option("--sockets", o.sockets, "Receiving sockets")->capture_default_str();
    app.add_option("--batch", o.batch, "Datagrams per sendmmsg call (1: sendto)")
        ->check(CLI::Range(1, 1024))
        ->capture_default_str();
    app.add_option("--receivers", o.receivers, "Receiving threads")->capture_default_str();
    app.add_option("--bytes", o.bytes, "Datagram size")->check(CLI::Range(1, 1400));
    app.add_option("--datagrams", o.datagrams, "Datagrams to send")->capture_default_str();
    app.add_flag("--spin", o.spin, "Receivers poll without sleeping");
    CLI11_PARSE(app, argc, argv);

    std::vector<int> fds(o.sockets);
    std::vector<sockaddr_in> to(o.sockets);
    for (int i = 0; i < o.sockets; ++i)
        if ((fds[i] = OpenReceiver(to[i])) < 0) {
            std::fprintf(stderr, "cannot open receiving socket %d\n", i);
            return 1;
        }
    std::atomic<bool> stop{false};
    std::atomic<long> received{0};
    std::vector<std::thread> threads;
    // std::thread copies its arguments, so the wrappers are what make all receivers share one
    // list, flag and counter.
    for (int t = 0; t < o.receivers; ++t)
        threads.emplace_back(Receive, std::cref(fds), t, o.receivers, o.spin, std::cref(stop),
                             std::ref(received));

    const int out = socket(AF_INET, SOCK_DGRAM, 0);
    const int buffer = 4 << 20;
    setsockopt(out, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
    std::vector<char> payload(o.bytes, 'x');
    std::vector<mmsghdr> messages(o.batch);
    std::vector<iovec> parts(o.batch);
    long sent = 0;
    int next = 0;
    // This clock covers the calling thread alone, so the receivers' CPU time stays out of the
    // result, as does the setup above.
    const double cpu0 = ThreadCpuSeconds();
    const auto wall0 = std::chrono::steady_clock::now();
    while (sent < o.datagrams) {
        if (o.batch == 1) {
            const auto* address = reinterpret_cast<const sockaddr*>(&to[next]);
            if (sendto(out, payload.data(), payload.size(), 0, address, sizeof(sockaddr_in)) > 0)
                ++sent;
            // The target moves on even after a failed send, while `sent` counts successes only.
            next = (next + 1) % o.sockets;
            continue;
        }
        for (int k = 0; k < o.batch; ++k) {
            // Every datagram of a batch points at the same payload; only the destination differs.
            parts[k] = {payload.data(), payload.size()};
            messages[k] = {};
            messages[k].msg_hdr.msg_name = &to[next];
            messages[k].msg_hdr.msg_namelen = sizeof(sockaddr_in);
            messages[k].msg_hdr.msg_iov = &parts[k];
            messages[k].msg_hdr.msg_iovlen = 1;
            next = (next + 1) % o.sockets;
        }
        // The call may accept fewer datagrams than offered, or return -1, so only the accepted
        // ones are added. Whole batches can overshoot the goal: 400000 in batches of 300 takes
        // 1334 full calls and sends 400200.
        const int n = sendmmsg(out, messages.data(), o.batch, 0);
        sent += n > 0 ? n : 0;
    }
    const double cpu = ThreadCpuSeconds() - cpu0;
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    // Gives the receivers time to drain queued datagrams, which would otherwise be missing from
    // the received percentage.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    stop = true;
    for (auto& t : threads) t.join();
    // For example, 0.8 s of CPU for 400000 datagrams prints 2.00 us each and 500000 per second.
    std::printf(
        "%ld datagrams of %d bytes to %d sockets, %s: sender CPU %.2f us per datagram (%.0f per "
        "second), wall %.2f us, %.1f%% received\n",
        sent, o.bytes, o.sockets,
        o.batch == 1 ? "sendto" : ("sendmmsg x" + std::to_string(o.batch)).c_str(),
        cpu / sent * 1e6, sent / cpu, wall / sent * 1e6, 100.0 * received / sent);
    for (int fd : fds) close(fd);
    close(out);
    return 0;
}
