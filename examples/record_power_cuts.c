/* record_power_cuts: an application that keeps a record across power cuts.
 *
 * start_once() is what a program on the machine does at every start: it
 * reads its record (a start counter and four meters that follow it) from an
 * area kept with razaziz_record, and writes the record of this start. It
 * uses only razaziz.h and razaziz_record.h.
 *
 * main() plays the machine on the simulated device (rb24sim.h, Linux only):
 * before each start's write it arms a power cut after a different number of
 * written bytes, so that many writes stop in the middle, then lets the power
 * return and starts again. Every start must find a whole record: the one of
 * the start before, or the one before that when the power cut the last
 * write short. It exits 0 when every start did. */
#include <stdio.h>
#include <string.h>

#include "razaziz.h"
#include "razaziz_record.h"
#include "rb24sim.h"

/* The application's record. */
struct totals {
    uint32_t starts;    /* how many starts wrote this record, this one included */
    uint32_t meters[4]; /* meter i advances by i + 1 at every start */
};

#define APP_MODE SRAM_MODE_MIRROR
#define AREA_OFFSET 0x1000u
#define STARTS 40u
#define DEVICE_SIZE (1024u * 1024u)

static razaziz_record_area totals_area(void) {
    razaziz_record_area area;
    area.offset = AREA_OFFSET;
    area.size = razaziz_record_size(sizeof(struct totals));
    return area;
}

/* Reads the record into *found (zeros when there is none yet) and writes the
 * next one; returns what the write reported. A read that fails is told and
 * the program goes on as on a new area: in the mirrored layouts that is
 * what an area's first write cut short leaves. A program that must not
 * lose its totals to a device error would stop there and call for a
 * technician instead. */
static razaziz_record_status start_once(struct totals *found, uint32_t *generation) {
    const razaziz_record_area area = totals_area();
    razaziz_record_result r;
    struct totals next;
    unsigned i;

    memset(found, 0, sizeof *found);
    *generation = 0;
    if (razaziz_record_read(&area, found, sizeof *found, &r) == RAZAZIZ_RECORD_OK)
        *generation = r.generation;
    else if (r.status != RAZAZIZ_RECORD_NO_RECORD)
        printf("  read: status %d (%s returned %ld)\n", (int)r.status,
               r.failed_call ? r.failed_call : "-", (long)r.call_result);

    next.starts = found->starts + 1;
    for (i = 0; i < 4; ++i)
        next.meters[i] = next.starts * (i + 1);
    return razaziz_record_write(&area, &next, sizeof next, NULL);
}

/* A record is whole when its meters follow its counter. */
static int whole(const struct totals *t) {
    unsigned i;
    for (i = 0; i < 4; ++i)
        if (t->meters[i] != t->starts * (i + 1))
            return 0;
    return 1;
}

int main(void) {
    /* What the next start may find: the record of the last completed write,
     * and one more when the write after it was cut short. */
    uint32_t oldest = 0;
    uint32_t newest = 0;
    uint32_t start;
    unsigned cut_short = 0;
    int failures = 0;

    if (rb24sim_attach(DEVICE_SIZE) != 0 || vem_sram_access(APP_MODE) != 0) {
        fprintf(stderr, "record_power_cuts: no simulated device\n");
        return 1;
    }
    /* In the mirrored layout the record's 36 logical bytes (header and
     * payload) take 72 device bytes: cuts from 0 to 99 bytes stop most
     * writes somewhere inside. */
    for (start = 1; start <= STARTS; ++start) {
        struct totals found;
        uint32_t generation;
        const uint32_t cut_after = (start * 37u) % 100u;
        razaziz_record_status wrote;

        rb24sim_cut_power_after(cut_after);
        wrote = start_once(&found, &generation);
        printf("start %2u: found %2u starts (generation %2u); power cut after %2u bytes: %s\n",
               (unsigned)start, (unsigned)found.starts, (unsigned)generation, (unsigned)cut_after,
               wrote == RAZAZIZ_RECORD_OK ? "written" : "cut short");
        if (!whole(&found) || found.starts < oldest || found.starts > newest) {
            printf("  not a whole record of a start before: %u starts\n", (unsigned)found.starts);
            ++failures;
        }
        newest = found.starts + 1;
        oldest = wrote == RAZAZIZ_RECORD_OK ? newest : found.starts;
        cut_short += wrote != RAZAZIZ_RECORD_OK;

        /* The machine goes dark and comes back; the program starts anew. */
        vem_sram_access(APP_MODE | SRAM_MODE_RELEASE);
        rb24sim_restore_power();
        if (vem_sram_access(APP_MODE) != 0) {
            fprintf(stderr, "record_power_cuts: the device did not come back\n");
            return 1;
        }
    }
    printf("%u starts, %u writes cut short, %d records not whole\n", (unsigned)STARTS, cut_short,
           failures);
    return failures == 0 ? 0 : 1;
}
