// A slim reader/writer lock of the host build, taken exclusively only: a
// plain pthread mutex, statically initialised by SRWLOCK_INIT.
#include "platform/win32_on_posix/windows_api.h"

void AcquireSRWLockExclusive(PSRWLOCK lock) {
    pthread_mutex_lock(&lock->mutex);
}

void ReleaseSRWLockExclusive(PSRWLOCK lock) {
    pthread_mutex_unlock(&lock->mutex);
}
