/* Loading and unloading: the device object \Device\RB24_SRAM, secured
 * (device_security.c) before its link \DosDevices\RB24_SRAM is made (so
 * that programs open \\.\RB24_SRAM), its bytes, zeroed or taken from the
 * backing file, and the dispatch table. */
#include "rb24ram.h"

/* Driver start-up and teardown: DriverEntry reads the service key's settings, builds the one
   device from them and fills the dispatch table only once that has succeeded. Each step of the
   build returns a status, and the first failure undoes the steps before it. The same teardown
   routine serves a failed start and an unload, so it accepts a device built only in part. */
DRIVER_INITIALIZE DriverEntry;
static DRIVER_UNLOAD unload;

/* Takes a device at any stage after its extension was zeroed: a NULL field marks a step not
   reached. IoDeleteDevice comes last because the extension holding these fields goes with the
   object. */
static void release(PDEVICE_OBJECT object) {
    struct rb24ram_device *device = rb24ram_device_of(object);
    if (device->backing_file != NULL)
        ZwClose(device->backing_file);
    if (device->bytes != NULL)
        ExFreePoolWithTag(device->bytes, RB24RAM_POOL_TAG);
    IoDeleteDevice(object);
}

static NTSTATUS prepare(struct rb24ram_device *device, struct rb24ram_settings *settings) {
    KeInitializeMutex(&device->lock, 0);
    device->capacity = settings->size;
    device->size = settings->size;
    device->bytes = ExAllocatePoolWithTag(RB24RAM_POOL, settings->size, RB24RAM_POOL_TAG);
    if (device->bytes == NULL)
        return STATUS_INSUFFICIENT_RESOURCES;
    /* Pool memory arrives with old contents. With a backing file shorter than the device, these
       zeros are also what fills the file's missing tail. */
    RtlZeroMemory(device->bytes, settings->size);
    if (settings->backing_file.Buffer == NULL)
        return STATUS_SUCCESS;
    return rb24ram_open_backing_file(device, &settings->backing_file);
}

static NTSTATUS create_device(PDRIVER_OBJECT driver, struct rb24ram_settings *settings) {
    UNICODE_STRING name;
    UNICODE_STRING link;
    PDEVICE_OBJECT object = NULL;
    NTSTATUS status;
    RtlInitUnicodeString(&name, RB24_KERNEL_DEVICE_NAME);
    RtlInitUnicodeString(&link, RB24_KERNEL_LINK_NAME);
    status = IoCreateDevice(driver, sizeof(struct rb24ram_device), &name, FILE_DEVICE_UNKNOWN,
                            FILE_DEVICE_SECURE_OPEN, FALSE, &object);
    if (!NT_SUCCESS(status))
        return status;
    RtlZeroMemory(object->DeviceExtension, sizeof(struct rb24ram_device));
    object->Flags |= DO_BUFFERED_IO;
    status = rb24ram_secure_device(object, settings);
    if (NT_SUCCESS(status))
        status = prepare(rb24ram_device_of(object), settings);
    if (NT_SUCCESS(status))
        status = IoCreateSymbolicLink(&link, &name);
    /* A failed link lands here too, so no link is left to delete. */
    if (!NT_SUCCESS(status)) {
        release(object);
        return status;
    }
    /* The I/O manager refuses opens while this flag is set, so it is cleared last. */
    object->Flags &= ~(ULONG)DO_DEVICE_INITIALIZING;
    return STATUS_SUCCESS;
}

/* The link goes first, so that no new open arrives through it while the device is released. */
static void NTAPI unload(PDRIVER_OBJECT driver) {
    UNICODE_STRING link;
    RtlInitUnicodeString(&link, RB24_KERNEL_LINK_NAME);
    IoDeleteSymbolicLink(&link);
    if (driver->DeviceObject != NULL)
        release(driver->DeviceObject);
}

NTSTATUS NTAPI DriverEntry(PDRIVER_OBJECT driver, PUNICODE_STRING service_key) {
    struct rb24ram_settings settings;
    NTSTATUS status = rb24ram_read_settings(service_key, &settings);
    if (!NT_SUCCESS(status))
        return status;
    status = create_device(driver, &settings);
    /* Freed on success and failure alike, hence before the status is tested. */
    rb24ram_free_settings(&settings);
    if (!NT_SUCCESS(status))
        return status;
    driver->MajorFunction[IRP_MJ_CREATE] = rb24ram_dispatch_create;
    driver->MajorFunction[IRP_MJ_CLEANUP] = rb24ram_dispatch_cleanup;
    driver->MajorFunction[IRP_MJ_CLOSE] = rb24ram_dispatch_close;
    driver->MajorFunction[IRP_MJ_READ] = rb24ram_dispatch_read;
    driver->MajorFunction[IRP_MJ_WRITE] = rb24ram_dispatch_write;
    driver->MajorFunction[IRP_MJ_DEVICE_CONTROL] = rb24ram_dispatch_control;
    driver->DriverUnload = unload;
    return STATUS_SUCCESS;
}
