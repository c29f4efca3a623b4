/* Opening and closing: every open handle (FILE_OBJECT) has a transfer
 * position of its own, from 0, kept in its FsContext until it is closed. The
 * device holds no files: an open of a name below it (\\.\RB24_SRAM\x) is
 * refused, and so is a request that comes without a file object. */
#include "rb24ram.h"

NTSTATUS NTAPI rb24ram_dispatch_create(PDEVICE_OBJECT object, PIRP irp) {
    struct rb24ram_device *device = rb24ram_device_of(object);
    PFILE_OBJECT file = IoGetCurrentIrpStackLocation(irp)->FileObject;
    struct rb24ram_handle *handle;
    rb24ram_lock(device);
    rb24ram_take_request(device, RB24RAM_REQUEST_OPEN);
    rb24ram_unlock(device);
    if (file == NULL)
        return rb24ram_complete(irp, STATUS_INVALID_PARAMETER, 0);
    file->FsContext = NULL;
    if (file->FileName.Length != 0)
        return rb24ram_complete(irp, STATUS_OBJECT_NAME_NOT_FOUND, 0);
    handle = ExAllocatePoolWithTag(RB24RAM_POOL, sizeof *handle, RB24RAM_POOL_TAG);
    if (handle == NULL)
        return rb24ram_complete(irp, STATUS_INSUFFICIENT_RESOURCES, 0);
    handle->position = 0;
    file->FsContext = handle;
    return rb24ram_complete(irp, STATUS_SUCCESS, 0);
}

NTSTATUS NTAPI rb24ram_dispatch_cleanup(PDEVICE_OBJECT object, PIRP irp) {
    (void)object;
    return rb24ram_complete(irp, STATUS_SUCCESS, 0);
}

NTSTATUS NTAPI rb24ram_dispatch_close(PDEVICE_OBJECT object, PIRP irp) {
    struct rb24ram_device *device = rb24ram_device_of(object);
    PFILE_OBJECT file = IoGetCurrentIrpStackLocation(irp)->FileObject;
    rb24ram_lock(device);
    rb24ram_take_request(device, RB24RAM_REQUEST_CLOSE);
    rb24ram_unlock(device);
    if (file == NULL)
        return rb24ram_complete(irp, STATUS_INVALID_PARAMETER, 0);
    if (file->FsContext != NULL)
        ExFreePoolWithTag(file->FsContext, RB24RAM_POOL_TAG);
    file->FsContext = NULL;
    return rb24ram_complete(irp, STATUS_SUCCESS, 0);
}
