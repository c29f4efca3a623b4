/*
 * Opens the device with a chosen access and turns each Win32 call into a plain result a test can
 * compare: an error code, the bytes read or a size. Reads and writes carry no offset of their own,
 * so both first send it through set_offset, which like size goes through control. Request inputs
 * are built by words, and replies are decoded with the matching little-endian load.
 */
#include "device_handle.h"

#include <cstdlib>

#include "protocol/rb24_codes.h"
#include "razaziz_layout.h"

// A failed open does not throw; handle_ then holds INVALID_HANDLE_VALUE, so callers check opened()
// first.
device_handle::device_handle(DWORD access)
    : handle_(CreateFileA(RB24_DEVICE_PATH, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, 0, nullptr)) {}

device_handle::~device_handle() {
    if (opened())
        CloseHandle(handle_);
}

DWORD device_handle::control(uint32_t code, const std::vector<uint8_t> &in,
                             std::vector<uint8_t> *out, uint32_t out_size) const {
    std::vector<uint8_t> reply(out_size);
    DWORD n = 0;
    if (!DeviceIoControl(handle_, code, const_cast<uint8_t *>(in.data()),
                         static_cast<DWORD>(in.size()), reply.data(), out_size, &n, nullptr))
        return GetLastError();
    // After an error out keeps what the caller had in it, as only a successful request gets here.
    reply.resize(n);
    if (out != nullptr)
        *out = reply;
    return 0;
}

bool device_handle::set_offset(uint32_t offset) const {
    std::vector<uint8_t> status;
    // A request that succeeds can still carry a refusal in its status word, so both are checked.
    // The order matters: status is still empty when the request failed.
    return control(RB24_IOCTL_SRAM_SET_OFFSET, words({offset}), &status, RB24_WORD_BUFFER_SIZE) ==
               0 &&
           razaziz_load_le32(status.data()) == RB24_OFFSET_TAKEN;
}

DWORD device_handle::write(uint32_t offset, const std::vector<uint8_t> &data) const {
    DWORD n = 0;
    // A failure to set the offset comes back as this one code, whatever the system reported, which
    // keeps it apart from WriteFile's own error.
    if (!set_offset(offset))
        return ERROR_INVALID_PARAMETER;
    return WriteFile(handle_, data.data(), static_cast<DWORD>(data.size()), &n, nullptr)
               ? 0
               : GetLastError();
}

std::vector<uint8_t> device_handle::read(uint32_t offset, uint32_t length) const {
    std::vector<uint8_t> data(length);
    DWORD n = 0;
    if (!set_offset(offset) || !ReadFile(handle_, data.data(), length, &n, nullptr))
        return {};
    data.resize(n);
    return data;
}

uint32_t device_handle::size() const {
    std::vector<uint8_t> reply;
    if (control(RB24_IOCTL_SRAM_GET_SIZE, words({0}), &reply, RB24_WORD_BUFFER_SIZE) != 0)
        return 0;
    return razaziz_load_le32(reply.data());
}

std::vector<uint8_t> words(const std::vector<uint32_t> &values, const std::vector<uint8_t> &bytes) {
    std::vector<uint8_t> out(values.size() * RB24_WORD_BUFFER_SIZE);
    for (size_t i = 0; i < values.size(); ++i)
        razaziz_store_le32(out.data() + i * RB24_WORD_BUFFER_SIZE, values[i]);
    out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

std::string environment(const char *name) {
    const char *value = std::getenv(name);
    // A std::string must not be built from a null pointer, so an unset variable reads as empty.
    return value == nullptr ? std::string() : std::string(value);
}

bool on_stand(const char *name) {
    return environment("RB24RAM_STAND") == name;
}
