// The real port backend on Linux and macOS: the termios driver, non-blocking descriptor, poll() for the
// time-outs, so no event loop and no thread of its own are needed.
#if !defined(_WIN32)
#include "devices/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace kvr::serial {

namespace {

using Clock = std::chrono::steady_clock;

std::string errno_text(int error) { return std::strerror(error); }

speed_t speed_for(int baud) {
    switch (baud) {
        case 9600: return B9600;
        case 19200: return B19200;
        case 38400: return B38400;
        case 57600: return B57600;
        case 115200: return B115200;
        case 230400: return B230400;
        default: throw SerialError("unsupported baud rate " + std::to_string(baud));
    }
}

// Milliseconds left until `deadline`, for poll(): never negative.
int millis_until(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

Clock::time_point deadline_after(double seconds) {
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

class TermiosPort final : public SerialPort {
public:
    TermiosPort(int fd, const PortSettings& settings) : fd_(fd), settings_(settings) {}
    ~TermiosPort() override { close(); }

    std::size_t in_waiting() override {
        int count = 0;
        if (::ioctl(checked_fd(), FIONREAD, &count) != 0) throw SerialError(errno_text(errno));
        return count > 0 ? static_cast<std::size_t>(count) : 0;
    }

    std::string read(std::size_t n) override {
        std::string out;
        const auto deadline = deadline_after(settings_.read_timeout_s);
        while (out.size() < n) {
            pollfd waiter{checked_fd(), POLLIN, 0};
            const int ready = ::poll(&waiter, 1, millis_until(deadline));
            if (ready < 0 && errno == EINTR) continue;
            if (ready < 0) throw SerialError(errno_text(errno));
            if (ready == 0) break;  // time-out: what arrived so far
            char buffer[4096];
            const ssize_t got = ::read(fd_, buffer, std::min(sizeof buffer, n - out.size()));
            if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            if (got <= 0) throw SerialError(DISCONNECTED);  // readable but nothing to read: the device left
            out.append(buffer, static_cast<std::size_t>(got));
        }
        return out;
    }

    void write(std::string_view bytes) override {
        const auto deadline = deadline_after(settings_.write_timeout_s);
        while (!bytes.empty()) {
            const ssize_t put = ::write(checked_fd(), bytes.data(), bytes.size());
            if (put > 0) {
                bytes.remove_prefix(static_cast<std::size_t>(put));
                continue;
            }
            if (put < 0 && errno != EAGAIN && errno != EINTR) throw SerialError(errno_text(errno));
            pollfd waiter{fd_, POLLOUT, 0};
            const int ready = ::poll(&waiter, 1, millis_until(deadline));
            if (ready == 0) throw SerialError("Write timeout");
            if (ready < 0 && errno != EINTR) throw SerialError(errno_text(errno));
            if (waiter.revents & (POLLERR | POLLHUP)) throw SerialError(DISCONNECTED);
        }
    }

    void flush() override {
        while (::tcdrain(checked_fd()) != 0) {
            if (errno != EINTR) throw SerialError(errno_text(errno));
        }
    }

    void reset_input_buffer() override { discard(TCIFLUSH); }
    void reset_output_buffer() override { discard(TCOFLUSH); }
    void set_dtr(bool asserted) override { set_line(TIOCM_DTR, asserted); }
    void set_rts(bool asserted) override { set_line(TIOCM_RTS, asserted); }

    void close() noexcept override {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    static constexpr char DISCONNECTED[] = "the device is no longer available (disconnected?)";

    int checked_fd() const {
        if (fd_ < 0) throw SerialError("port is closed");
        return fd_;
    }

    void discard(int queue) {
        if (::tcflush(checked_fd(), queue) != 0) throw SerialError(errno_text(errno));
    }

    void set_line(int line, bool asserted) {
        if (::ioctl(checked_fd(), asserted ? TIOCMBIS : TIOCMBIC, &line) != 0) throw SerialError(errno_text(errno));
    }

    int fd_;
    PortSettings settings_;
};

}  // namespace

std::unique_ptr<SerialPort> open_port(const std::string& device, const PortSettings& settings) {
    const speed_t speed = speed_for(settings.baud);
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw SerialError(errno_text(errno));
    auto port = std::make_unique<TermiosPort>(fd, settings);
    // One program at a time on a port, as on Windows: another holder's lock refuses the open.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        throw SerialError(errno == EWOULDBLOCK ? "the port is in use by another program" : errno_text(errno));
    termios mode{};
    if (::tcgetattr(fd, &mode) != 0) throw SerialError("cannot configure the port: " + errno_text(errno));
    ::cfmakeraw(&mode);
    mode.c_cflag |= CLOCAL | CREAD;
    mode.c_cflag &= ~static_cast<tcflag_t>(CSTOPB | CRTSCTS);
    mode.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    mode.c_cc[VMIN] = 0;
    mode.c_cc[VTIME] = 0;
    ::cfsetispeed(&mode, speed);
    ::cfsetospeed(&mode, speed);
    if (::tcsetattr(fd, TCSANOW, &mode) != 0) throw SerialError("cannot configure the port: " + errno_text(errno));
    // DTR and RTS asserted, as on opening; a port without modem lines (a pseudo terminal) has nothing to set.
    int lines = TIOCM_DTR | TIOCM_RTS;
    (void)::ioctl(fd, TIOCMBIS, &lines);
    return port;
}

}  // namespace kvr::serial
#endif  // !_WIN32
