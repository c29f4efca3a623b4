/**
 * @file razaziz.h
 * @brief razaziz: a flat store of bytes in a battery-backed SRAM.
 * @code{.unparsed}
 * The SRAM is reached through its driver as the device \\.\RB24_SRAM. The
 * library keeps one global state per process; no handles or objects cross
 * this interface.
 *
 * Calling order
 *   A program takes these steps:
 *   1. Configure: vem_sram_access(mode), the mode byte naming the layout
 *      and the options (SRAM_MODE_MIRROR | SRAM_MODE_VERIFY, say). It opens
 *      the device, allocates the 16 MiB work buffer and, unless the mode has
 *      SRAM_MODE_DIRECT, reads the whole device into the shadow. 0 means
 *      configured.
 *   2. Register the SAS area, when the program keeps an exception log or
 *      uses the area: vem_sas_registration(), which empties the log
 *      (vem_res_mem_registration() sets the same area apart for the
 *      reserved block alone).
 *   3. Re-read the size: vem_sram_size(). A registration takes its 4096
 *      bytes off the usable size only at the next sizing; until then the
 *      size from step 1 still reaches into the area.
 *   4. Work: transfers, scalars, the log, the areas, from any thread.
 *   5. Release: vem_sram_access(SRAM_MODE_DIRECT | SRAM_MODE_RELEASE). A
 *      release configures once more with its mode byte before it frees the
 *      buffers, deletes the lock, closes the link and gives the device
 *      handle back: on a configured library, with SRAM_MODE_DIRECT, that
 *      costs one size request to the driver and the close. With a mode
 *      lacking it, a library that holds no loaded shadow reads the whole
 *      device into one first, only to free it.
 *      A later vem_sram_access opens the device anew; the registration
 *      outlives the release, so the area stays set apart without step 2.
 *   The rules behind these steps:
 *   - Every function marked "locks" below works only while the library is
 *     configured: the latest vem_sram_access returned 0 and did not
 *     release, and no write has since failed beyond what the library could
 *     read back (see The shadow below). Otherwise it returns its failure
 *     value and touches nothing.
 *     vem_sas_registration is the one exception: on a library that never
 *     saw a device it configures the plain layout with direct device access
 *     itself.
 *   - vem_sram_access and vem_sram_size change the mode, the sizes, the
 *     buffers and the lock itself, which other calls use without a lock of
 *     their own: call them while no other call of the library is in
 *     progress. That holds for a release and the configuration after it
 *     too; a call that overlaps them may meet a deleted lock or buffer.
 *   - All other functions may be called from several threads at once, also
 *     on a library that is not configured yet, and each call is atomic
 *     against every other: it finds the store as it was before or after
 *     another call, never part of one. The ones marked "locks" hold one
 *     re-entrant library lock for all of their work, with one exception:
 *     the reads (vem_sram_read, the scalar reads, vem_sram_read_SAS and
 *     vem_sram_read_res), while the shadow serves them, read it without
 *     the lock between the changes that writers (which lock) make to it,
 *     and lock only after a few attempts that met a change; from the
 *     device they lock. vem_sram_inventory and sram_validation_res take
 *     no lock on a configured library. The first open of the device (by
 *     vem_sram_inventory) and the configuration that vem_sas_registration
 *     makes itself run once, under a lock that exists before any call,
 *     whichever thread comes first: the device is opened once, one handle
 *     is held, and a call that overlaps them finds the library either not
 *     configured (and refuses, as the first rule says) or configured
 *     completely.
 *
 * Layouts (chosen by the mode byte)
 *   plain     one device byte per logical byte.
 *   mirrored  every 16-bit word stored twice in one 32-bit device word:
 *             copy 1 in the low half, copy 2 in the high half; reads compare
 *             the copies unless SRAM_MODE_NOCHECK is set.
 *   dual      the mirrored layout kept in two banks (the lower and upper half
 *             of the device); every write goes to both banks.
 *   razaziz_layout.h says where each layout keeps every byte on the device.
 *
 * The shadow
 *   Unless the mode has SRAM_MODE_DIRECT, the library keeps the shadow, an
 *   in-memory image of the whole device read once when it is configured:
 *   reads are served from it, and every write goes to the device and to it.
 *   A block write puts its bytes (in the mirrored layouts both copies of
 *   each word) into the shadow and has the device take them from there.
 *   The shadow holds what the device holds, as far as the driver tells: a
 *   write that fails or comes back short, wherever it stopped, is followed
 *   by one read of its range from the device into the shadow (a set-offset
 *   request and a read beyond the requests the call made before). When
 *   that read fails too, as after a power loss, the library no longer
 *   vouches for its shadow: it is no longer configured, no function marked
 *   "locks" sends the device anything more, and each returns its failure
 *   value until a vem_sram_access succeeds, which loads the shadow afresh
 *   where its mode reads from it. vem_sram_size and vem_sram_inventory need
 *   no configured library and still send their one request each. Keeping
 *   the shadow adds no request to a call that succeeds.
 *   A direct mode configured after a shadow mode keeps the loaded shadow
 *   (only a release frees it): reads go to the device, but every write
 *   still goes to the shadow too, with the read after a failed write, so
 *   such a library can stop vouching for its shadow as above.
 *   While it is loaded the shadow is authoritative: a scalar write in the
 *   mirrored layouts stores whole device double-words and takes the other
 *   byte of each word it touches from the shadow, so a change made to the
 *   device behind the library's back (by another process or a repair tool)
 *   is undone in that neighbouring byte by the next byte or word write
 *   there, or by a registration's write of the exception log's count.
 *
 * The device on Linux
 *   At each open the library takes the file that the environment variable
 *   RAZAZIZ_DEVICE names as its device: an NVMEM file, a PCI memory
 *   resource, a block or character device, or any regular file
 *   (docs/linux-device.md). RAZAZIZ_DEVICE_OPTIONS adds, joined by commas,
 *   "map" (the file mapped and moved in aligned 32-bit words, as a memory
 *   resource needs) and "sync" (every write on stable storage before the
 *   call returns). The file is held under an exclusive lock from the open
 *   to the release, and a second process is refused meanwhile, as by an
 *   exclusive driver. A file that is missing, not readable and writable, a
 *   directory, empty or held is no device; a transfer the file fails is the
 *   function's failure, one past the end of a file cut shorter while held
 *   too (the file never grows back). With "map" the library installs a
 *   SIGBUS handler at the first open that fails such a transfer instead of
 *   ending the process, on any thread, one that blocks SIGBUS too; every
 *   other SIGBUS reaches the action it replaced as the kernel would have
 *   delivered it (docs/reliability.md: a handler installed later should
 *   pass on what it does not take). Writes to a block device reach it
 *   within the call. Without
 *   RAZAZIZ_DEVICE the simulated driver serves (rb24sim.h).
 *
 * Results
 *   block transfers    the length on success, 0 on refusal or failure. A
 *                      null buffer with a nonzero length is refused.
 *   scalar reads       the value; 0 when the offset range is refused;
 *                      0xFF (byte) or -1 (word, double-word) on failure.
 *   scalar writes      0 on success or refusal, 0xFF on failure.
 *   vem_sram_access    0 on success, 0xFF on failure.
 *   vem_sram_size,     -1 when the device cannot be opened.
 *   vem_sram_inventory
 *   Sizes and lengths are at most 2^31 - 1 (INT32_MAX): a device of 2 GiB
 *   or more gives a store of that many bytes, so no result is negative but
 *   the failure values above. Nothing is logged and no error code is kept
 *   for later.
 *
 * All multi-byte values are little-endian.
 *
 * Version
 *   RAZAZIZ_VERSION_MAJOR, RAZAZIZ_VERSION_MINOR, RAZAZIZ_VERSION_PATCH and
 *   the text RAZAZIZ_VERSION_TEXT ("major.minor.patch") name the release
 *   of these headers; razaziz_version.h, installed beside this header,
 *   holds them.
 * @endcode
 */
#ifndef RAZAZIZ_H
#define RAZAZIZ_H

#include <stdint.h>

#include "razaziz_version.h"

/** @def RAZAZIZ_CALL
 * The calling convention of every function: __stdcall on Windows, the
 * system's own elsewhere. */
/** @def RAZAZIZ_API
 * Marks a function the library exports. */
#ifdef _WIN32
#define RAZAZIZ_CALL __stdcall
#define RAZAZIZ_API
#else
#define RAZAZIZ_CALL
#define RAZAZIZ_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Mode bits of vem_sram_access. */
#define SRAM_MODE_MIRROR 0x01u  /**< mirrored layout */
#define SRAM_MODE_DIRECT 0x02u  /**< read from the device, not from the shadow */
#define SRAM_MODE_VERIFY 0x04u  /**< read every write back and compare it */
#define SRAM_MODE_DUAL 0x08u    /**< dual-bank layout (implies SRAM_MODE_MIRROR) */
#define SRAM_MODE_NOCHECK 0x40u /**< mirrored layout without comparing the two copies */
#define SRAM_MODE_RELEASE 0x80u /**< configure, then release the library */

/* Failure results (see Results above). A stored 0xFF or 0xFFFFFFFF reads
 * back as the same value, and a refused range returns 0 everywhere. */
#define RAZAZIZ_FAILED_BYTE 0xFFu /**< vem_sram_access, vem_sram_readbyte, the scalar writes */
#define RAZAZIZ_FAILED_VALUE (-1) /**< vem_sram_readword, vem_sram_readdword */
#define RAZAZIZ_NO_DEVICE (-1)    /**< vem_sram_size, vem_sram_inventory: no device to open */

/** Identification record filled by vem_sram_inventory: 160 bytes. Each field
 * receives a text of at most 31 characters and its NUL; the bytes behind
 * the NUL keep what the caller left there.
 * @since 1.0.0 */
typedef struct sram_inventory {
    char driver_text_1[32];       /**< first text reported by the driver */
    char driver_text_2[32];       /**< second text reported by the driver */
    char driver_text_3[32];       /**< third text reported by the driver */
    char library_part_number[32]; /**< "LWD 517 3846" */
    char library_revision[32];    /**< "K3F27" */
} sram_inventory;

/* ---- Configuration and size ------------------------------------------ */

/** Configures the library with a mode byte: opens the device if needed,
 * creates the lock and the work buffer, loads the shadow unless
 * SRAM_MODE_DIRECT is set, and computes the sizes. SRAM_MODE_DUAL adds
 * SRAM_MODE_MIRROR. With SRAM_MODE_RELEASE the library configures and then
 * releases: buffers freed, lock deleted, link closed and the device handle
 * given back, so that the device is free for others. When closing the
 * device handle fails (at a release, or after a failed size request), the
 * handle is kept and closed first at the next open, which fails while it
 * cannot be closed: the library never holds two.
 * No library lock; see the calling order.
 * @param[in] mode  the mode byte (its low 8 bits): SRAM_MODE_* bits
 * @return 0 on success; 0xFF when the device cannot be opened or sized (at
 *         the open or for the new sizes), the shadow cannot be loaded, or
 *         memory runs out: the library is then not configured.
 * @since 1.0.0 */
RAZAZIZ_API uint8_t RAZAZIZ_CALL vem_sram_access(uint32_t mode);

/** Recomputes the usable size: the bound of ordinary logical offsets in the
 * current layout, 4096 less once the SAS area is registered, and never more
 * than 2^31 - 1. No library lock; see the calling order.
 * @return the usable size in bytes; -1 when the device cannot be opened, 0
 *         when the size request fails.
 * @since 1.0.0 */
RAZAZIZ_API int32_t RAZAZIZ_CALL vem_sram_size(void);

/* ---- Block transfers (locks) ------------------------------------------ */

/** Reads length bytes at a logical offset into buffer. In the mirrored
 * layouts a word whose copies differ fails the read (unless
 * SRAM_MODE_NOCHECK); the bytes before it are placed. In the dual-bank
 * layout both banks are read and bank B's bytes and result count. Locks,
 * but not while the shadow serves it (see the calling order).
 * @param[in]  offset  logical offset of the first byte
 * @param[out] buffer  length bytes; after a failure it may hold any bytes of
 *                     the range, after a refusal it is untouched
 * @param[in]  length  bytes to read
 * @return length, or 0 on refusal (offset + length beyond the usable size,
 *         length 0, buffer NULL) or failure.
 * @since 1.0.0 */
RAZAZIZ_API int32_t RAZAZIZ_CALL vem_sram_read(uint32_t offset, void *buffer, uint32_t length);

/** Writes length bytes from buffer at a logical offset, to both banks in the
 * dual-bank layout; with SRAM_MODE_VERIFY reads them back and compares.
 * After a failed transfer the shadow holds what the device took, or the
 * library is no longer configured (see The shadow above). Locks.
 * @param[in] offset  logical offset of the first byte
 * @param[in] buffer  length bytes to store
 * @param[in] length  bytes to write
 * @return length, or 0 on refusal (as for vem_sram_read; nothing is
 *         written) or failure (in the dual-bank layout, a failure in either
 *         bank).
 * @since 1.0.0 */
RAZAZIZ_API int32_t RAZAZIZ_CALL vem_sram_write(uint32_t offset, const void *buffer,
                                                uint32_t length);

/* ---- Scalar reads (locks) --------------------------------------------- */

/** @name Scalar reads
 * @{ */
/** One value at a logical offset: a byte, a 16-bit word or a 32-bit
 * double-word. A double-word at an odd offset fails in the mirrored
 * layouts. Each locks, but not while the shadow serves it (see the calling
 * order).
 * @param[in] offset  logical offset of the value's first byte
 * @return the value; 0 when the range is refused; on failure (device error,
 *         copies that differ, banks that differ, a guarded offset in the
 *         mirrored layouts after a registration) 0xFF for the byte, -1 for
 *         the word and the double-word.
 * @since 1.0.0 */
RAZAZIZ_API uint8_t RAZAZIZ_CALL vem_sram_readbyte(uint32_t offset);
RAZAZIZ_API int32_t RAZAZIZ_CALL vem_sram_readword(uint32_t offset);
RAZAZIZ_API int32_t RAZAZIZ_CALL vem_sram_readdword(uint32_t offset);
/** @} */

/* ---- Scalar writes (locks) -------------------------------------------- */

/** @name Scalar writes
 * @{ */
/** Store the low 8, 16 or all 32 bits of value at a logical offset. In the
 * dual-bank layout bank B is written only after bank A succeeded. In the
 * mirrored layouts a byte, or a word at an odd offset, is stored with the
 * other byte of each word it touches as the shadow holds it (the device,
 * when no shadow is loaded; see The shadow above). A failed write leaves
 * the shadow as for vem_sram_write. Each locks.
 * @param[in] offset  logical offset of the value's first byte
 * @param[in] value   the value, in its low 8, 16 or 32 bits
 * @return 0 on success and on a refused range, 0xFF on failure.
 * @since 1.0.0 */
RAZAZIZ_API uint8_t RAZAZIZ_CALL vem_sram_writebyte(uint32_t offset, uint32_t value);
RAZAZIZ_API uint8_t RAZAZIZ_CALL vem_sram_writeword(uint32_t offset, uint32_t value);
RAZAZIZ_API uint8_t RAZAZIZ_CALL vem_sram_writedword(uint32_t offset, uint32_t value);
/** @} */

/* ---- SAS area and exception log (locks) ------------------------------- */

/** Sets the SAS area apart at the top of the device for the current layout
 * and empties its exception log while ordinary offsets still reach it.
 * The next vem_sram_size or vem_sram_access takes 4096 bytes off the usable
 * size. Configures the plain layout first when no device was ever sized.
 * Locks.
 * @return 0.
 * @since 1.0.0 */
RAZAZIZ_API int32_t RAZAZIZ_CALL vem_sas_registration(void);

/** Appends a code to the exception log: a count byte at area offset 0 (the
 * slot written last, 0 for empty) and 127 slots at area offsets 1 to 127,
 * used as a ring. Writes nothing before a registration or when the count
 * cannot be read. Locks.
 * @param[in] code  the exception code, in its low 8 bits
 * @return 0.
 * @since 1.0.0 */
RAZAZIZ_API uint8_t RAZAZIZ_CALL vem_sram_writeexception(uint32_t code);

/** Reads bytes at an area offset of the SAS area: 4096 bytes in the plain
 * layout, 2048 in the mirrored and dual-bank layouts (in both banks there).
 * Locks, but not while the shadow serves it (see the calling order).
 * @param[in]  offset  area offset of the first byte
 * @param[out] buffer  length bytes
 * @param[in]  length  bytes to read
 * @return length, or 0 before a registration, when offset + length passes
 *         the area, for a NULL buffer with a nonzero length (nothing is
 *         touched), or on failure.
 * @since 1.0.0 */
RAZAZIZ_API int32_t RAZAZIZ_CALL vem_sram_read_SAS(uint32_t offset, void *buffer, uint32_t length);

/** Writes bytes at an area offset of the SAS area, as vem_sram_read_SAS
 * reads them. Locks.
 * @param[in] offset  area offset of the first byte
 * @param[in] buffer  length bytes to store
 * @param[in] length  bytes to write
 * @return length, or 0 as for vem_sram_read_SAS.
 * @since 1.0.0 */
RAZAZIZ_API int32_t RAZAZIZ_CALL vem_sram_write_SAS(uint32_t offset, const void *buffer,
                                                    uint32_t length);

/* ---- Reserved block ---------------------------------------------------- */

/** Registers the top of the store (the same area vem_sas_registration sets
 * apart) without configuring the library. Locks.
 * @return 0.
 * @since 1.0.0 */
RAZAZIZ_API int32_t RAZAZIZ_CALL vem_res_mem_registration(void);

/** Reads bytes at a block offset of the reserved block, which starts 4096
 * bytes below the usable size and ends at the logical size. Locks, but not
 * while the shadow serves it (see the calling order).
 * @param[in]  offset  block offset of the first byte
 * @param[out] buffer  length bytes
 * @param[in]  length  bytes to read
 * @return length, or 0 when the range leaves the block, for a NULL buffer
 *         with a nonzero length (nothing is touched), or when the transfer
 *         fails.
 * @since 1.0.0 */
RAZAZIZ_API int32_t RAZAZIZ_CALL vem_sram_read_res(uint32_t offset, void *buffer, uint32_t length);

/** Writes bytes at a block offset of the reserved block, as
 * vem_sram_read_res reads them. Locks.
 * @param[in] offset  block offset of the first byte
 * @param[in] buffer  length bytes to store
 * @param[in] length  bytes to write
 * @return length, or 0 as for vem_sram_read_res.
 * @since 1.0.0 */
RAZAZIZ_API int32_t RAZAZIZ_CALL vem_sram_write_res(uint32_t offset, const void *buffer,
                                                    uint32_t length);

/** Tells whether a range passes the logical size. No lock on a configured
 * library.
 * @param[in] offset  logical offset of the range
 * @param[in] length  its length
 * @return 1 when offset + length (taken in full) passes the logical size,
 *         else 0.
 * @since 1.0.0 */
RAZAZIZ_API int32_t RAZAZIZ_CALL sram_validation_res(uint32_t offset, uint32_t length);

/* ---- Identification ---------------------------------------------------- */

/** Fills record with the driver's three texts and the library's part number
 * and revision. Needs no configured library; opens the device if needed.
 * No library lock. When the driver refuses the request the result is 0 and
 * the record is untouched.
 * @param[out] record  the record to fill; must not be NULL
 * @return 0, or -1 when the device cannot be opened or record is NULL (then
 *         nothing is opened); the record is untouched then.
 * @since 1.0.0 */
RAZAZIZ_API int32_t RAZAZIZ_CALL vem_sram_inventory(sram_inventory *record);

#ifdef __cplusplus
}
#endif

#endif /* RAZAZIZ_H */
