/* DeviceIoControl, METHOD_BUFFERED (the input and the reply share the system
 * buffer): the protocol's three requests, answered as the simulated driver
 * answers them, and in the test build (RB24RAM_TEST_BUILD) the test codes
 * (test_control.c); the shipped driver answers those as unknown codes. A
 * protocol request needs its 4-byte input and room for its whole reply;
 * otherwise it fails and changes nothing. */
#include "rb24ram.h"

/* This driver's own identification texts, each NUL-filled to its field. */
static const char inventory_texts[RB24_INVENTORY_TEXT_COUNT][RB24_INVENTORY_TEXT_SIZE] = {
    "RB24 SRAM (reference driver)", "rb24ram 1.0", "REF-000001"};

static enum rb24ram_request request_of(ULONG code) {
    switch (code) {
    case RB24_IOCTL_SRAM_GET_SIZE:
        return RB24RAM_REQUEST_GET_SIZE;
    case RB24_IOCTL_SRAM_SET_OFFSET:
        return RB24RAM_REQUEST_SET_OFFSET;
    case RB24_IOCTL_SRAM_GET_INVENTORY:
        return RB24RAM_REQUEST_GET_INVENTORY;
    default:
        return RB24RAM_REQUEST_UNKNOWN;
    }
}

/* The offset may equal the size: a transfer there moves nothing. */
static ULONG set_offset(const struct rb24ram_device *device, struct rb24ram_handle *handle,
                        ULONG offset) {
    if (offset > device->size)
        return RB24_OFFSET_REFUSED;
    handle->position = offset;
    return RB24_OFFSET_TAKEN;
}

static NTSTATUS protocol_request(struct rb24ram_device *device, struct rb24ram_handle *handle,
                                 ULONG code, UCHAR *buffer, ULONG in_size, ULONG out_size,
                                 ULONG_PTR *information) {
    const enum rb24ram_request kind = request_of(code);
    const ULONG needed =
        kind == RB24RAM_REQUEST_GET_INVENTORY ? RB24_INVENTORY_REPLY_SIZE : RB24_WORD_BUFFER_SIZE;
    const BOOLEAN fails = rb24ram_take_request(device, kind);
    if (kind == RB24RAM_REQUEST_UNKNOWN)
        return STATUS_INVALID_DEVICE_REQUEST;
    if (fails)
        return STATUS_IO_DEVICE_ERROR;
    if (handle == NULL)
        return STATUS_INVALID_HANDLE;
    if (in_size < RB24_WORD_BUFFER_SIZE || out_size < needed)
        return STATUS_INVALID_PARAMETER;
    switch (kind) {
    case RB24RAM_REQUEST_GET_SIZE:
        rb24_store_word(buffer, device->size);
        break;
    case RB24RAM_REQUEST_SET_OFFSET:
        rb24_store_word(buffer, set_offset(device, handle, rb24_load_word(buffer)));
        break;
    default:
        RtlZeroMemory(buffer, RB24_INVENTORY_REPLY_SIZE);
        RtlCopyMemory(buffer, inventory_texts, sizeof inventory_texts);
        break;
    }
    *information = needed;
    return STATUS_SUCCESS;
}

NTSTATUS NTAPI rb24ram_dispatch_control(PDEVICE_OBJECT object, PIRP irp) {
    struct rb24ram_device *device = rb24ram_device_of(object);
    PIO_STACK_LOCATION stack = IoGetCurrentIrpStackLocation(irp);
    const ULONG code = stack->Parameters.DeviceIoControl.IoControlCode;
    const ULONG in_size = stack->Parameters.DeviceIoControl.InputBufferLength;
    const ULONG out_size = stack->Parameters.DeviceIoControl.OutputBufferLength;
    UCHAR *buffer = irp->AssociatedIrp.SystemBuffer;
    ULONG_PTR information = 0;
    NTSTATUS status;
    rb24ram_lock(device);
#ifdef RB24RAM_TEST_BUILD
    if (rb24ram_is_test_code(code))
        status = rb24ram_handle_of(stack) == NULL
                     ? STATUS_INVALID_HANDLE
                     : rb24ram_test_control(device, code, buffer, in_size, out_size, &information);
    else
#endif
        status = protocol_request(device, rb24ram_handle_of(stack), code, buffer, in_size, out_size,
                                  &information);
    rb24ram_unlock(device);
    return rb24ram_complete(irp, status, information);
}
