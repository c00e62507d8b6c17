// The real port backend on Windows: the Win32 communications API on a handle opened without overlapped I/O;
// the read and write time-outs are the port's COMMTIMEOUTS. Built on Windows only.
#if defined(_WIN32)
#include "devices/serial_port.h"

#include <windows.h>

#include <algorithm>
#include <cmath>

namespace kvr::serial {

namespace {

std::string last_error_text() {
    const DWORD code = ::GetLastError();
    char* text = nullptr;
    const DWORD length =
        ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, code, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
    std::string message = length ? std::string(text, length) : "error " + std::to_string(code);
    if (text) ::LocalFree(text);
    while (!message.empty() && (message.back() == '\r' || message.back() == '\n')) message.pop_back();
    return message;
}

DWORD millis(double seconds) { return static_cast<DWORD>(std::max(0.0, std::ceil(seconds * 1000.0))); }

class Win32Port final : public SerialPort {
public:
    explicit Win32Port(HANDLE handle) : handle_(handle) {}
    ~Win32Port() override { close(); }

    std::size_t in_waiting() override {
        COMSTAT status{};
        DWORD errors = 0;
        if (!::ClearCommError(checked(), &errors, &status)) throw SerialError(last_error_text());
        return status.cbInQue;
    }

    std::string read(std::size_t n) override {
        std::string out(n, '\0');
        DWORD got = 0;
        if (n && !::ReadFile(checked(), out.data(), static_cast<DWORD>(n), &got, nullptr))
            throw SerialError(last_error_text());
        out.resize(got);
        return out;
    }

    void write(std::string_view bytes) override {
        DWORD put = 0;
        if (!::WriteFile(checked(), bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr))
            throw SerialError(last_error_text());
        if (put != bytes.size()) throw SerialError("Write timeout");
    }

    void flush() override {
        if (!::FlushFileBuffers(checked())) throw SerialError(last_error_text());
    }

    void reset_input_buffer() override { purge(PURGE_RXCLEAR | PURGE_RXABORT); }
    void reset_output_buffer() override { purge(PURGE_TXCLEAR | PURGE_TXABORT); }
    void set_dtr(bool asserted) override { escape(asserted ? SETDTR : CLRDTR); }
    void set_rts(bool asserted) override { escape(asserted ? SETRTS : CLRRTS); }

    void close() noexcept override {
        if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE checked() const {
        if (handle_ == INVALID_HANDLE_VALUE) throw SerialError("port is closed");
        return handle_;
    }
    void purge(DWORD flags) {
        if (!::PurgeComm(checked(), flags)) throw SerialError(last_error_text());
    }
    void escape(DWORD function) {
        if (!::EscapeCommFunction(checked(), function)) throw SerialError(last_error_text());
    }

    HANDLE handle_;
};

}  // namespace

std::unique_ptr<SerialPort> open_port(const std::string& device, const PortSettings& settings) {
    const std::string path = device.rfind("\\\\.\\", 0) == 0 ? device : "\\\\.\\" + device;
    const HANDLE handle = ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) throw SerialError(last_error_text());
    auto port = std::make_unique<Win32Port>(handle);
    DCB control{};
    control.DCBlength = sizeof control;
    if (!::GetCommState(handle, &control)) throw SerialError(last_error_text());
    control.BaudRate = static_cast<DWORD>(settings.baud);
    control.ByteSize = 8;
    control.Parity = NOPARITY;
    control.StopBits = ONESTOPBIT;
    control.fBinary = TRUE;
    control.fOutxCtsFlow = FALSE;
    control.fOutxDsrFlow = FALSE;
    control.fOutX = FALSE;
    control.fInX = FALSE;
    control.fDtrControl = DTR_CONTROL_ENABLE;
    control.fRtsControl = RTS_CONTROL_ENABLE;
    if (!::SetCommState(handle, &control)) throw SerialError(last_error_text());
    // A read returns what arrived within the read time-out; a write gives up after the write time-out.
    COMMTIMEOUTS timeouts{};
    timeouts.ReadTotalTimeoutConstant = std::max<DWORD>(1, millis(settings.read_timeout_s));
    timeouts.WriteTotalTimeoutConstant = std::max<DWORD>(1, millis(settings.write_timeout_s));
    if (!::SetCommTimeouts(handle, &timeouts)) throw SerialError(last_error_text());
    return port;
}

}  // namespace kvr::serial
#endif  // _WIN32
