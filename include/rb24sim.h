/* rb24sim: a simulated RB24 SRAM driver.
 *
 * The simulator stands in for the kernel driver behind \\.\RB24_SRAM so the
 * library, its tools and their tests run without the hardware. The driver
 * side (rb24sim_driver.h) answers the library's CreateFileA,
 * DeviceIoControl, ReadFile, WriteFile and CloseHandle; the control API
 * below lets a test or a tool shape the device and watch what reached it.
 *
 * Using it: a process attaches a device, either memory (rb24sim_attach,
 * all zero) or an existing image file (rb24sim_attach_image: the file holds
 * the device's bytes, every read takes them from it and every write reaches
 * it at once, so the device costs no memory of its size; a write the file
 * refuses fails and leaves the file with the old bytes, for a write of more
 * than 16 MiB those of the 16 MiB piece refused), then runs the library as
 * usual. A process that never calls attach, attach_image or detach gets, at
 * its first open, the image file named by the environment variable
 * RB24SIM_IMAGE; without it no device is present and opens fail. Only that
 * first open tries, and it fails when the image cannot be attached.
 *
 * Read-only images: rb24sim_attach_image_readonly serves an image file
 * without ever writing to it, as a device whose writes fail: every driver
 * write reports failure and stores nothing, rb24sim_poke changes nothing,
 * and the file is opened for reading only, so it stays as it was even for a
 * process that could write to it. RB24SIM_IMAGE asks for the same with the
 * prefix RB24SIM_READ_ONLY_PREFIX, e.g. RB24SIM_IMAGE=ro:/archive/sram.img
 * (a file whose name starts with "ro:" is named as ./ro:...).
 *
 * Each attach, attach_image or detach replaces the device: handles open on
 * the old one go dead (every request on them fails, they no longer count as
 * open, and closing one succeeds, as for a handle of a removed device), and
 * pending faults, stuck bytes and the trace are dropped. The exclusive
 * flag and the inventory reply stay as set. A failed attach leaves the
 * device as it was.
 *
 * Trace: every driver-side call is one event, failures included, oldest
 * first. The first 1,000,000 events since the last clear are kept; later
 * ones are only counted, so a long run does not grow without bound. An
 * IOCTL with a code the driver does not know is traced with request 0.
 *
 * Faults: rb24sim_inject arms a fault for the nth next request of one kind
 * (1 = the next), counted from the moment it is injected; it fires once.
 * Several may be pending. A request counts whether or not it would have
 * succeeded. When two fire on one request, the one injected first applies.
 * Combinations that cannot apply (a SHORT on an OPEN, nth 0, a STATUS of
 * 0, ...) are ignored at inject time. rb24sim_stick makes one device byte
 * ignore writes and read as a fixed value, within the device only.
 *
 * Power loss: rb24sim_cut_power_after lets the device take only that many
 * more bytes of writes. The write that would pass the limit stores its bytes
 * up to it and fails; from then on the device has no power and every
 * request fails, as on a machine whose supply is gone. Power returns with
 * rb24sim_restore_power (or any attach): the device keeps its bytes, the
 * handles opened before the cut stay dead, and faults, stuck bytes and the
 * trace are fresh, as after an attach.
 * An image file holds every byte the device stored before the cut, so a
 * fresh rb24sim_attach_image of it serves as well.
 *
 * All calls are thread-safe: one lock guards the whole simulator. */
#ifndef RB24SIM_H
#define RB24SIM_H

#include <stddef.h>
#include <stdint.h>

#ifndef RB24SIM_API
#if defined(_WIN32)
#define RB24SIM_API
#else
#define RB24SIM_API __attribute__((visibility("default")))
#endif
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* RB24SIM_IMAGE=ro:PATH attaches PATH read-only. */
#define RB24SIM_READ_ONLY_PREFIX "ro:"

enum rb24sim_request {
    RB24SIM_OPEN = 1,          /* CreateFileA of \\.\RB24_SRAM */
    RB24SIM_GET_SIZE = 2,      /* IOCTL_SRAM_GET_SIZE */
    RB24SIM_SET_OFFSET = 3,    /* IOCTL_SRAM_SET_OFFSET */
    RB24SIM_GET_INVENTORY = 4, /* IOCTL_SRAM_GET_INVENTORY */
    RB24SIM_READ = 5,          /* ReadFile */
    RB24SIM_WRITE = 6,         /* WriteFile */
    RB24SIM_CLOSE = 7          /* CloseHandle */
};

enum rb24sim_fault {
    RB24SIM_FAIL = 1,   /* the call reports failure; nothing moves; the position is unchanged */
    RB24SIM_STATUS = 2, /* SET_OFFSET: the call succeeds, its 4-byte status output is `value`
                           (nonzero), position unchanged */
    RB24SIM_SHORT = 3,  /* READ/WRITE: the call succeeds and moves only the first `value` bytes
                           (value < asked) */
    RB24SIM_SIZE = 4,   /* GET_SIZE: the call succeeds and reports `value` as the size */
    RB24SIM_TORN = 5    /* WRITE: the first `value` bytes are stored (value < asked), then the
                           call reports failure; the position is unchanged and the device
                           answers on, as after a fault the driver outlives */
};

struct rb24sim_event {
    uint32_t request; /* enum rb24sim_request */
    uint32_t offset;  /* SET_OFFSET: the offset asked; READ/WRITE: the position the transfer
                         started at; else 0 */
    uint32_t length;  /* READ/WRITE: bytes asked; else 0 */
    uint32_t count;   /* READ/WRITE: bytes moved; else 0 */
    int32_t ok;       /* 1: the call reported success; 0: it reported failure */
};

/* A memory device of size bytes, all zero; 0 on success, -1 on error. */
RB24SIM_API int rb24sim_attach(uint32_t size);
/* A device backed by an existing file, size = the file's size; reads and
 * writes reach the file. */
RB24SIM_API int rb24sim_attach_image(const char *path);
/* The same, read-only: writes fail and the file is never written (see above). */
RB24SIM_API int rb24sim_attach_image_readonly(const char *path);
/* No device: every open fails. */
RB24SIM_API void rb24sim_detach(void);

/* Backdoor access, not traced, clamped to the device; poke changes nothing
 * on a read-only image, and peek gives zeros where the image file gives no
 * bytes. */
RB24SIM_API void rb24sim_peek(uint32_t offset, void *dst, uint32_t length);
RB24SIM_API void rb24sim_poke(uint32_t offset, const void *src, uint32_t length);

/* The first bytes of the 192-byte inventory reply; the rest reads as zero. */
RB24SIM_API void rb24sim_set_inventory(const void *reply, uint32_t length);

/* The nth next request of that kind (1 = the next) gets the fault, once. */
RB24SIM_API void rb24sim_inject(uint32_t request, uint32_t nth, uint32_t fault, uint32_t value);
/* That device byte ignores writes and always reads as value. */
RB24SIM_API void rb24sim_stick(uint32_t offset, uint8_t value);
/* Drops pending faults and stuck bytes. */
RB24SIM_API void rb24sim_clear_faults(void);

/* Copies up to max events recorded since the last clear, oldest first;
 * returns how many were recorded. */
RB24SIM_API size_t rb24sim_trace(struct rb24sim_event *out, size_t max);
RB24SIM_API void rb24sim_clear_trace(void);

/* Power loss after `bytes` more bytes of writes; see above. */
RB24SIM_API void rb24sim_cut_power_after(uint32_t bytes);
/* Power returns; the device keeps its bytes. */
RB24SIM_API void rb24sim_restore_power(void);
/* 1 while the device has power, 0 after a cut until power returns. */
RB24SIM_API int rb24sim_has_power(void);

/* Handles open on the device now attached; dead ones do not count. */
RB24SIM_API uint32_t rb24sim_open_handles(void);
/* While on, an open fails while another handle is open. */
RB24SIM_API void rb24sim_set_exclusive(int on);

#ifdef __cplusplus
}
#endif

#endif
