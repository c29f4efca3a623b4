/* Control codes of the reference driver rb24ram that serve tests only. They
 * are no part of the RB24 protocol and the library never sends them; their
 * functions lie in a range of their own, 0xF00 to 0xF0F, apart from the
 * protocol's. Each input and output is a run of little-endian 32-bit words
 * unless said otherwise. A test code is not counted as a request and cannot
 * be failed; a bad input fails the call with STATUS_INVALID_PARAMETER and
 * changes nothing.
 *
 *   COUNTERS  out: RB24RAM_REQUEST_KINDS words, word k the requests of kind k
 *             (enum rb24ram_request) since the driver started or was reset,
 *             failed ones included; word 0 counts the control requests of
 *             codes the driver does not know.
 *   RESET     in: size, fill. The device reports size from now on (at most
 *             the size it started with) and every byte of it holds fill's low
 *             byte; the counters and pending failures are cleared.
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

#define RB24RAM_IOCTL_TEST_COUNTERS RB24_CONTROL_CODE(RB24RAM_TEST_FUNCTION_FIRST + 0u)
#define RB24RAM_IOCTL_TEST_RESET RB24_CONTROL_CODE(RB24RAM_TEST_FUNCTION_FIRST + 1u)
#define RB24RAM_IOCTL_TEST_POKE RB24_CONTROL_CODE(RB24RAM_TEST_FUNCTION_FIRST + 2u)
#define RB24RAM_IOCTL_TEST_PEEK RB24_CONTROL_CODE(RB24RAM_TEST_FUNCTION_FIRST + 3u)
#define RB24RAM_IOCTL_TEST_FAIL RB24_CONTROL_CODE(RB24RAM_TEST_FUNCTION_FIRST + 4u)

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
