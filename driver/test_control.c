/* The test codes of rb24ram_test_codes.h, with the lock held; the test
 * build (rb24ram_test.sys) alone has them. */
#include "rb24ram.h"

#define WORD_BYTES RB24_WORD_BUFFER_SIZE /* one value of an input or output */
/* A reset writes its fill to the backing file in pieces of this size. */
#define FILL_PIECE 0x10000u

/* A code of the test range whatever access it declares: the I/O manager has
 * checked that access against the handle, and a code whose access differs
 * from the one below is unknown. */
BOOLEAN rb24ram_is_test_code(ULONG code) {
    const ULONG function = (code >> 2) & 0xFFFu;
    return (code >> 16) == RB24_FILE_DEVICE_UNKNOWN && (code & 3u) == RB24_METHOD_BUFFERED &&
           function >= RB24RAM_TEST_FUNCTION_FIRST && function <= RB24RAM_TEST_FUNCTION_LAST;
}

/* Needs room for all 8 words, 32 bytes, and writes nothing into a smaller output. Reading leaves
   the counts as they are. */
static NTSTATUS counters(const struct rb24ram_device *device, UCHAR *buffer, ULONG out_size,
                         ULONG_PTR *information) {
    ULONG kind;
    if (out_size < RB24RAM_REQUEST_KINDS * WORD_BYTES)
        return STATUS_INVALID_PARAMETER;
    for (kind = 0; kind < RB24RAM_REQUEST_KINDS; ++kind)
        rb24_store_word(buffer + kind * WORD_BYTES, device->counters[kind]);
    *information = RB24RAM_REQUEST_KINDS * WORD_BYTES;
    return STATUS_SUCCESS;
}

/* The backing file's first size bytes set to fill, piece by piece; where a
 * piece fails, those before it are put back from the device's bytes. */
static NTSTATUS fill_file(struct rb24ram_device *device, ULONG size, UCHAR fill) {
    const ULONG piece = size < FILL_PIECE ? size : FILL_PIECE;
    NTSTATUS status = STATUS_SUCCESS;
    UCHAR *filled;
    ULONG done;
    if (device->backing_file == NULL)
        return STATUS_SUCCESS;
    filled = ExAllocatePoolWithTag(RB24RAM_POOL, piece, RB24RAM_POOL_TAG);
    if (filled == NULL)
        return STATUS_INSUFFICIENT_RESOURCES;
    RtlFillMemory(filled, piece, fill);
    for (done = 0; done < size; done += piece) {
        status =
            rb24ram_write_through(device, done, filled, size - done < piece ? size - done : piece);
        if (!NT_SUCCESS(status)) {
            rb24ram_restore_file(device, 0, done);
            break;
        }
    }
    ExFreePoolWithTag(filled, RB24RAM_POOL_TAG);
    return status;
}

/* All or nothing: the file first, then the device. */
static NTSTATUS reset(struct rb24ram_device *device, const UCHAR *buffer, ULONG in_size) {
    ULONG size;
    UCHAR fill;
    NTSTATUS status;
    if (in_size < 2 * WORD_BYTES)
        return STATUS_INVALID_PARAMETER;
    size = rb24_load_word(buffer);
    fill = (UCHAR)rb24_load_word(buffer + WORD_BYTES);
    if (size == 0 || size > device->capacity)
        return STATUS_INVALID_PARAMETER;
    status = fill_file(device, size, fill);
    if (!NT_SUCCESS(status))
        return status;
    RtlFillMemory(device->bytes, size, fill);
    device->size = size;
    RtlZeroMemory(device->counters, sizeof device->counters);
    RtlZeroMemory(device->failing, sizeof device->failing);
    return STATUS_SUCCESS;
}

/* On a 16-byte device, offset 12 followed by 8 bytes stores 4. An offset at or past the end stores
   nothing and still succeeds. */
static NTSTATUS poke(struct rb24ram_device *device, const UCHAR *buffer, ULONG in_size) {
    ULONG offset;
    /* Also keeps the subtraction of the offset word below from wrapping around. */
    if (in_size < WORD_BYTES)
        return STATUS_INVALID_PARAMETER;
    offset = rb24_load_word(buffer);
    return rb24ram_store(device, offset, buffer + WORD_BYTES,
                         rb24ram_available(device, offset, in_size - WORD_BYTES));
}

static NTSTATUS peek(const struct rb24ram_device *device, UCHAR *buffer, ULONG in_size,
                     ULONG out_size, ULONG_PTR *information) {
    ULONG offset;
    ULONG length;
    if (in_size < WORD_BYTES)
        return STATUS_INVALID_PARAMETER;
    /* The reply overwrites the input in the shared buffer, so the offset must be taken out before
       the copy. */
    offset = rb24_load_word(buffer);
    length = rb24ram_available(device, offset, out_size);
    if (length != 0)
        RtlCopyMemory(buffer, device->bytes + offset, length);
    *information = length;
    return STATUS_SUCCESS;
}

static NTSTATUS fail(struct rb24ram_device *device, const UCHAR *buffer, ULONG in_size) {
    ULONG kind;
    ULONG nth;
    if (in_size < 2 * WORD_BYTES)
        return STATUS_INVALID_PARAMETER;
    kind = rb24_load_word(buffer);
    nth = rb24_load_word(buffer + WORD_BYTES);
    /* The kind indexes failing, and nth from 1 to 32 gives a shift of 0 to 31, within the mask.
       Opens and closes are left out: their dispatch routines ignore what rb24ram_take_request
       returns. */
    if (kind < RB24RAM_REQUEST_GET_SIZE || kind > RB24RAM_REQUEST_WRITE || nth == 0 ||
        nth > RB24RAM_FAIL_NTH_MOST)
        return STATUS_INVALID_PARAMETER;
    /* An nth of 3 sets bit 2. rb24ram_take_request tests bit 0 and shifts right each time, so two
       requests pass and the third fails. The OR keeps failures already pending. */
    device->failing[kind] |= 1u << (nth - 1);
    return STATUS_SUCCESS;
}

NTSTATUS rb24ram_test_control(struct rb24ram_device *device, ULONG code, UCHAR *buffer,
                              ULONG in_size, ULONG out_size, ULONG_PTR *information) {
    switch (code) {
    case RB24RAM_IOCTL_TEST_COUNTERS:
        return counters(device, buffer, out_size, information);
    case RB24RAM_IOCTL_TEST_RESET:
        return reset(device, buffer, in_size);
    case RB24RAM_IOCTL_TEST_POKE:
        return poke(device, buffer, in_size);
    case RB24RAM_IOCTL_TEST_PEEK:
        return peek(device, buffer, in_size, out_size, information);
    case RB24RAM_IOCTL_TEST_FAIL:
        return fail(device, buffer, in_size);
    /* Codes of the test range without a case end here; they bypass protocol_request, so they do
       not count as unknown requests. */
    default:
        return STATUS_INVALID_DEVICE_REQUEST;
    }
}
