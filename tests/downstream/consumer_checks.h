/* The checks every consumer program of the downstream test runs: what each
 * of the 19 functions returns when no device can be opened, as razaziz.h
 * documents it, and, where a device is present (the reference driver under
 * wine), a write and its read-back. They need no C library, so that a
 * program without one (the MSVC-ABI consumer) runs them as well. */
#ifndef CONSUMER_CHECKS_H
#define CONSUMER_CHECKS_H

/* Told of every result that differs from the expected one. */
typedef void (*check_report)(const char *call, long got, long want);

/* Each returns how many results differ, each reported through report
 * unless it is NULL. */

/* Calls all 19 functions without a device. */
int no_device_failures(check_report report);

/* Configures the plain and the mirrored layout on the device, writes a
 * block and a double-word and reads them back, fills the identification
 * record, and releases the library. */
int device_failures(check_report report);

#endif
