#pragma once
// A pseudo-terminal pair standing in for a USB serial device: the device under test opens slave_path() with the
// real port backend, the test plays the device on the master side. The slave stays open on the test's side
// too, so the pair survives the code under test closing its port; hang_up() makes the device vanish.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace kvr::test {

class PtyPair {
public:
    PtyPair() {
        termios raw{};
        ::cfmakeraw(&raw);
        char name[256] = {};
        if (::openpty(&master_, &slave_, name, &raw, nullptr) != 0) {
            ADD_FAILURE() << "openpty failed";
            return;
        }
        slave_path_ = name;
    }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;
    ~PtyPair() {
        hang_up();
        if (slave_ >= 0) ::close(slave_);
    }

    const std::string& slave_path() const { return slave_path_; }
    int master() const { return master_; }

    // Reads from the master side until `count` bytes arrived or `timeout` passed.
    std::string read_master(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const {
        std::string out;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (out.size() < count && std::chrono::steady_clock::now() < deadline) {
            pollfd waiter{master_, POLLIN, 0};
            if (::poll(&waiter, 1, 50) <= 0) continue;
            char buffer[4096];
            const ssize_t got = ::read(master_, buffer, sizeof buffer);
            if (got > 0) out.append(buffer, static_cast<std::size_t>(got));
        }
        return out;
    }

    void write_master(const std::string& bytes) const {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t put = ::write(master_, bytes.data() + done, bytes.size() - done);
            if (put <= 0) return;
            done += static_cast<std::size_t>(put);
        }
    }

    // The device leaves: the master side closes and the slave side reads as hung up.
    void hang_up() {
        if (master_ >= 0) ::close(master_);
        master_ = -1;
    }

private:
    int master_ = -1;
    int slave_ = -1;
    std::string slave_path_;
};

}  // namespace kvr::test
