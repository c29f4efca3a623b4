/* rb24ram, the reference RB24 SRAM driver: what its files share. One device
 * object, \Device\RB24_SRAM, whose extension is the device below; every
 * request is served whole under its lock, at PASSIVE_LEVEL. The device's
 * bytes and the handles are touched at PASSIVE_LEVEL only, so they live in
 * paged pool: a large device is not pinned in memory, and the pool is not
 * executable. */
#ifndef RB24RAM_H
#define RB24RAM_H

#include <ddk/wdm.h>

#include "rb24ram_test_codes.h"

#define RB24RAM_POOL_TAG 0x53343252u /* 'R24S' */
#define RB24RAM_POOL PagedPool

/* The largest Size the service key may ask for. A 32-bit kernel's paged
 * pool is a few hundred MiB shared by every driver; a 64-bit one takes the
 * protocol's largest (offsets are unsigned 32-bit and the library counts
 * sizes as signed). */
#ifdef _WIN64
#define RB24RAM_LARGEST_SIZE 0x7FFFFFFFu
#else
#define RB24RAM_LARGEST_SIZE 0x10000000u
#endif

struct rb24ram_device {
    KMUTEX lock;
    UCHAR *bytes;
    /* The bytes allocated, the service key's Size; size is what GET_SIZE
     * reports: the capacity, or less after a test reset. */
    ULONG capacity;
    ULONG size;
    /* The backing file every stored byte is written through to, or NULL. */
    HANDLE backing_file;
    ULONG counters[RB24RAM_REQUEST_KINDS];
    /* Bit n of a kind's mask: its (n + 1)th next request fails. */
    ULONG failing[RB24RAM_REQUEST_KINDS];
};

static inline struct rb24ram_device *rb24ram_device_of(PDEVICE_OBJECT object) {
    return (struct rb24ram_device *)object->DeviceExtension;
}

/* An open handle (a FILE_OBJECT's FsContext): its transfer position. */
struct rb24ram_handle {
    ULONG position;
};

/* The handle a request came on, or NULL for one whose open this driver
 * refused (under wine a program holds such a handle all the same) and for a
 * kernel caller's request without a file object: every request on it fails. */
static inline struct rb24ram_handle *rb24ram_handle_of(PIO_STACK_LOCATION stack) {
    return stack->FileObject == NULL ? NULL : (struct rb24ram_handle *)stack->FileObject->FsContext;
}

/* A SID with room for the most subauthorities one may have, 15. */
#define RB24RAM_SID_ROOM_WORDS 17u

/* settings.c: the service key's values. */
struct rb24ram_settings {
    ULONG size;
    /* The backing file's NT path; Buffer is NULL without one. */
    UNICODE_STRING backing_file;
    /* The group that may open the device besides SYSTEM and the
     * Administrators (AccessGroup), when has_access_group. */
    BOOLEAN has_access_group;
    ULONG access_group[RB24RAM_SID_ROOM_WORDS];
};
NTSTATUS rb24ram_read_settings(PUNICODE_STRING service_key, struct rb24ram_settings *settings);
void rb24ram_free_settings(struct rb24ram_settings *settings);

/* sid_text.c: a SID's string form (S-1-5-32-545) as a SID. */
NTSTATUS rb24ram_parse_sid(const WCHAR *text, ULONG characters, ULONG *sid);

/* device_security.c: the device object's DACL. */
NTSTATUS rb24ram_secure_device(PDEVICE_OBJECT object, const struct rb24ram_settings *settings);

/* backing_file.c. A write-through that fails leaves the file's bytes of the
 * range as the device holds them, the old ones, as far as the file takes
 * them back. */
NTSTATUS rb24ram_open_backing_file(struct rb24ram_device *device, PUNICODE_STRING path);
NTSTATUS rb24ram_write_through(struct rb24ram_device *device, ULONG offset, const void *source,
                               ULONG length);
/* The device's own bytes of the range written to the file again. */
NTSTATUS rb24ram_restore_file(struct rb24ram_device *device, ULONG offset, ULONG length);

/* store.c: the device's bytes, with the lock held. */
void rb24ram_lock(struct rb24ram_device *device);
void rb24ram_unlock(struct rb24ram_device *device);
ULONG rb24ram_available(const struct rb24ram_device *device, ULONG offset, ULONG length);
NTSTATUS rb24ram_store(struct rb24ram_device *device, ULONG offset, const void *source,
                       ULONG length);
/* Counts a request of the kind and tells whether it is to fail. */
BOOLEAN rb24ram_take_request(struct rb24ram_device *device, enum rb24ram_request kind);
NTSTATUS rb24ram_complete(PIRP irp, NTSTATUS status, ULONG_PTR information);

/* The dispatch routines: handles.c (create, cleanup, close), transfer.c
 * (read, write), control.c (device control, test_control.c's codes). */
DRIVER_DISPATCH rb24ram_dispatch_create;
DRIVER_DISPATCH rb24ram_dispatch_cleanup;
DRIVER_DISPATCH rb24ram_dispatch_close;
DRIVER_DISPATCH rb24ram_dispatch_read;
DRIVER_DISPATCH rb24ram_dispatch_write;
DRIVER_DISPATCH rb24ram_dispatch_control;
BOOLEAN rb24ram_is_test_code(ULONG code);
NTSTATUS rb24ram_test_control(struct rb24ram_device *device, ULONG code, UCHAR *buffer,
                              ULONG in_size, ULONG out_size, ULONG_PTR *information);

#endif
