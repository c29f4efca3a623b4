/* ReadFile and WriteFile (buffered I/O): from the handle's position, move
 * what fits in the device, advance the position by it and report the count.
 * The request's own byte offset is not looked at: SET_OFFSET positions. */
#include "rb24ram.h"

/* With the lock held: the bytes that fit, and the position after them. */
static NTSTATUS move(struct rb24ram_device *device, struct rb24ram_handle *handle, UCHAR *buffer,
                     ULONG length, BOOLEAN writing, ULONG *moved) {
    const ULONG fits = rb24ram_available(device, handle->position, length);
    NTSTATUS status = STATUS_SUCCESS;
    if (writing)
        status = rb24ram_store(device, handle->position, buffer, fits);
    else if (fits != 0)
        RtlCopyMemory(buffer, device->bytes + handle->position, fits);
    if (!NT_SUCCESS(status))
        return status;
    handle->position += fits;
    *moved = fits;
    return STATUS_SUCCESS;
}

static NTSTATUS transfer(PDEVICE_OBJECT object, PIRP irp, BOOLEAN writing) {
    struct rb24ram_device *device = rb24ram_device_of(object);
    PIO_STACK_LOCATION stack = IoGetCurrentIrpStackLocation(irp);
    struct rb24ram_handle *handle = rb24ram_handle_of(stack);
    const ULONG length = writing ? stack->Parameters.Write.Length : stack->Parameters.Read.Length;
    ULONG moved = 0;
    NTSTATUS status;
    rb24ram_lock(device);
    if (rb24ram_take_request(device, writing ? RB24RAM_REQUEST_WRITE : RB24RAM_REQUEST_READ))
        status = STATUS_IO_DEVICE_ERROR;
    else if (handle == NULL)
        status = STATUS_INVALID_HANDLE;
    else
        status = move(device, handle, irp->AssociatedIrp.SystemBuffer, length, writing, &moved);
    rb24ram_unlock(device);
    return rb24ram_complete(irp, status, moved);
}

NTSTATUS NTAPI rb24ram_dispatch_read(PDEVICE_OBJECT object, PIRP irp) {
    return transfer(object, irp, FALSE);
}

NTSTATUS NTAPI rb24ram_dispatch_write(PDEVICE_OBJECT object, PIRP irp) {
    return transfer(object, irp, TRUE);
}
