/* Control codes of the reference driver's test build, rb24ram_test.sys, that
 * serve tests only; the shipped rb24ram.sys answers them as unknown codes.
 * They are no part of the RB24 protocol and the library never sends them;
 * their functions lie in a range of their own, 0xF00 to 0xF0F, apart from
 * the protocol's. Each declares the access its handle needs, which the I/O
 * manager checks before the driver sees the request: read access to watch
 * the device, write access to change it or to arm a failure. Each input and
 * output is a run of little-endian 32-bit words unless said otherwise. A
 * test code is not counted as a request and cannot be failed; a bad input
 * fails the call with STATUS_INVALID_PARAMETER and changes nothing.
 *
 *   COUNTERS  out: RB24RAM_REQUEST_KINDS words, word k the requests of kind k
 *             (enum rb24ram_request) since the driver started or was reset,
 *             failed ones included; word 0 counts the control requests of
 *             codes the driver does not know.
 *   RESET     in: size, fill. The device reports size from now on (1 to the
 *             size it started with) and every byte of it holds fill's low
 *             byte; the counters and pending failures are cleared. With a
 *             backing file the file takes the bytes first: where it refuses
 *             them, the call fails and nothing changes.
 *   POKE      in: offset, then the bytes (not words) to store there, clamped
 *             to the device.
 *   PEEK      in: offset; out: the device's bytes from there, as many as the
 *             output holds and the device has; the reply's length says how
 *             many.
 *   FAIL      in: kind, nth. The nth next request of that kind, counted from
 *             now (1 = the next, at most RB24RAM_FAIL_NTH_MOST), fails once:
 *             the call reports STATUS_IO_DEVICE_ERROR, nothing moves and the
 *             transfer position stays. Kinds GET_SIZE to WRITE; several may be
 *             pending.
 *
 * RESET and POKE reach the backing file as a write does. The request kinds
 * are numbered as the simulated driver numbers them (rb24sim.h). */
#ifndef RB24RAM_TEST_CODES_H
#define RB24RAM_TEST_CODES_H

#include "protocol/rb24_codes.h"

#define RB24RAM_TEST_FUNCTION_FIRST 0xF00u
#define RB24RAM_TEST_FUNCTION_LAST 0xF0Fu

/* CTL_CODE(FILE_DEVICE_UNKNOWN, function, METHOD_BUFFERED, access) */
#define RB24RAM_FILE_READ_ACCESS 1u
#define RB24RAM_FILE_WRITE_ACCESS 2u
#define RB24RAM_TEST_CODE(function, access)                                                        \
    ((RB24_FILE_DEVICE_UNKNOWN << 16) | ((access) << 14) |                                         \
     ((RB24RAM_TEST_FUNCTION_FIRST + (function)) << 2) | RB24_METHOD_BUFFERED)

#define RB24RAM_IOCTL_TEST_COUNTERS RB24RAM_TEST_CODE(0u, RB24RAM_FILE_READ_ACCESS)
#define RB24RAM_IOCTL_TEST_RESET RB24RAM_TEST_CODE(1u, RB24RAM_FILE_WRITE_ACCESS)
#define RB24RAM_IOCTL_TEST_POKE RB24RAM_TEST_CODE(2u, RB24RAM_FILE_WRITE_ACCESS)
#define RB24RAM_IOCTL_TEST_PEEK RB24RAM_TEST_CODE(3u, RB24RAM_FILE_READ_ACCESS)
#define RB24RAM_IOCTL_TEST_FAIL RB24RAM_TEST_CODE(4u, RB24RAM_FILE_WRITE_ACCESS)

enum rb24ram_request {
    RB24RAM_REQUEST_UNKNOWN = 0,       /* a control code the driver does not know */
    RB24RAM_REQUEST_OPEN = 1,          /* IRP_MJ_CREATE */
    RB24RAM_REQUEST_GET_SIZE = 2,      /* IOCTL_SRAM_GET_SIZE */
    RB24RAM_REQUEST_SET_OFFSET = 3,    /* IOCTL_SRAM_SET_OFFSET */
    RB24RAM_REQUEST_GET_INVENTORY = 4, /* IOCTL_SRAM_GET_INVENTORY */
    RB24RAM_REQUEST_READ = 5,          /* IRP_MJ_READ */
    RB24RAM_REQUEST_WRITE = 6,         /* IRP_MJ_WRITE */
    RB24RAM_REQUEST_CLOSE = 7,         /* IRP_MJ_CLOSE */
    RB24RAM_REQUEST_KINDS = 8
};

#define RB24RAM_FAIL_NTH_MOST 32u

#endif
