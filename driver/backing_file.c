/* The backing file: the device's bytes as a file that tests and people can
 * read from outside. At the start the device takes the file's bytes (zero
 * beyond its end) and the file is made as long as the device; from then on
 * every byte stored goes to the file before the device takes it, so the
 * two hold the same bytes whenever no request is in progress. The file is
 * written through (FILE_WRITE_THROUGH): a request that succeeded is on the
 * disk, not in the host's cache. A write the file takes only in part is put
 * back from the device's bytes, so that a failed request leaves the two
 * alike. */
#include "rb24ram.h"

static NTSTATUS file_transfer(HANDLE file, BOOLEAN writing, ULONG offset, void *buffer,
                              ULONG length, ULONG_PTR *moved) {
    IO_STATUS_BLOCK io;
    LARGE_INTEGER position;
    NTSTATUS status;
    position.QuadPart = offset;
    io.Information = 0;
    status = writing ? ZwWriteFile(file, NULL, NULL, NULL, &io, buffer, length, &position, NULL)
                     : ZwReadFile(file, NULL, NULL, NULL, &io, buffer, length, &position, NULL);
    *moved = NT_SUCCESS(status) ? io.Information : 0;
    return status;
}

NTSTATUS rb24ram_open_backing_file(struct rb24ram_device *device, PUNICODE_STRING path) {
    OBJECT_ATTRIBUTES attributes;
    IO_STATUS_BLOCK io;
    ULONG_PTR loaded = 0;
    NTSTATUS status;
    InitializeObjectAttributes(&attributes, path, OBJ_CASE_INSENSITIVE | OBJ_KERNEL_HANDLE, NULL,
                               NULL);
    status = ZwCreateFile(
        &device->backing_file, GENERIC_READ | GENERIC_WRITE | SYNCHRONIZE, &attributes, &io, NULL,
        FILE_ATTRIBUTE_NORMAL, FILE_SHARE_READ, FILE_OPEN_IF,
        FILE_NON_DIRECTORY_FILE | FILE_SYNCHRONOUS_IO_NONALERT | FILE_WRITE_THROUGH, NULL, 0);
    if (!NT_SUCCESS(status)) {
        device->backing_file = NULL;
        return status;
    }
    status =
        file_transfer(device->backing_file, FALSE, 0, device->bytes, device->capacity, &loaded);
    if (status == STATUS_END_OF_FILE)
        status = STATUS_SUCCESS;
    if (NT_SUCCESS(status) && loaded < device->capacity)
        status = rb24ram_write_through(device, (ULONG)loaded, device->bytes + loaded,
                                       device->capacity - (ULONG)loaded);
    if (!NT_SUCCESS(status)) {
        ZwClose(device->backing_file);
        device->backing_file = NULL;
    }
    return status;
}

static NTSTATUS file_write(struct rb24ram_device *device, ULONG offset, const void *source,
                           ULONG length) {
    ULONG_PTR written = 0;
    NTSTATUS status;
    if (device->backing_file == NULL || length == 0)
        return STATUS_SUCCESS;
    status = file_transfer(device->backing_file, TRUE, offset, (void *)source, length, &written);
    if (NT_SUCCESS(status) && written != length)
        status = STATUS_DISK_FULL;
    return status;
}

NTSTATUS rb24ram_restore_file(struct rb24ram_device *device, ULONG offset, ULONG length) {
    return file_write(device, offset, device->bytes + offset, length);
}

/* A failed write may have stored any part of the range (a failure does not
 * say how much): the whole range is put back. */
NTSTATUS rb24ram_write_through(struct rb24ram_device *device, ULONG offset, const void *source,
                               ULONG length) {
    const NTSTATUS status = file_write(device, offset, source, length);
    if (!NT_SUCCESS(status))
        rb24ram_restore_file(device, offset, length);
    return status;
}
