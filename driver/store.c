/* The device's bytes and bookkeeping, kept under one lock: a kernel mutex,
 * since a write waits for the backing file while it holds it. */
#include "rb24ram.h"

void rb24ram_lock(struct rb24ram_device *device) {
    KeWaitForSingleObject(&device->lock, Executive, KernelMode, FALSE, NULL);
}

void rb24ram_unlock(struct rb24ram_device *device) {
    KeReleaseMutex(&device->lock, FALSE);
}

/* How many of length bytes from offset lie inside the device. An offset may
 * lie beyond a device that a test reset made smaller. */
ULONG rb24ram_available(const struct rb24ram_device *device, ULONG offset, ULONG length) {
    const ULONG room = offset < device->size ? device->size - offset : 0;
    return length < room ? length : room;
}

/* The file first: a write it refuses leaves the device's bytes as they were. */
NTSTATUS rb24ram_store(struct rb24ram_device *device, ULONG offset, const void *source,
                       ULONG length) {
    const NTSTATUS status = rb24ram_write_through(device, offset, source, length);
    if (NT_SUCCESS(status) && length != 0)
        RtlCopyMemory(device->bytes + offset, source, length);
    return status;
}

BOOLEAN rb24ram_take_request(struct rb24ram_device *device, enum rb24ram_request kind) {
    const BOOLEAN fails = (device->failing[kind] & 1u) != 0;
    device->failing[kind] >>= 1;
    ++device->counters[kind];
    return fails;
}

NTSTATUS rb24ram_complete(PIRP irp, NTSTATUS status, ULONG_PTR information) {
    irp->IoStatus.Status = status;
    irp->IoStatus.Information = information;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
    return status;
}
