/* What each of the 19 functions returns when no device can be opened, as
 * razaziz.h documents it: the check every consumer program of the
 * downstream test runs. It needs no C library, so that a program without
 * one (the MSVC-ABI consumer) runs it as well. */
#ifndef NO_DEVICE_CHECKS_H
#define NO_DEVICE_CHECKS_H

/* Told of every result that differs from the documented one. */
typedef void (*no_device_report)(const char *call, long got, long want);

/* Calls all 19 functions; returns how many results differ, each reported
 * through report unless it is NULL. */
int no_device_failures(no_device_report report);

#endif
