/* The service key's values: Size (REG_DWORD, the device's bytes, 1 MiB when
 * absent, at most RB24RAM_LARGEST_SIZE), BackingFile (REG_SZ, a path such as
 * C:\sram\rb24.img or an NT path such as \??\C:\sram\rb24.img; no backing
 * file when absent or empty) and AccessGroup (REG_SZ, the SID of a group
 * that may open the device besides SYSTEM and the Administrators, such as
 * S-1-5-32-545; none when absent or empty). */
#include "rb24ram.h"

#define RB24RAM_DEFAULT_SIZE 0x100000u
/* A value's information: room for a path of 2000 characters. */
#define RB24RAM_VALUE_ROOM 4096u

/* The buffer at value must hold RB24RAM_VALUE_ROOM bytes. A longer value yields
   STATUS_BUFFER_OVERFLOW, which NT_SUCCESS rejects, so callers never work on a truncated one. */
static NTSTATUS query_value(HANDLE key, const WCHAR *name, KEY_VALUE_PARTIAL_INFORMATION *value) {
    UNICODE_STRING value_name;
    ULONG length = 0;
    RtlInitUnicodeString(&value_name, name);
    return ZwQueryValueKey(key, &value_name, KeyValuePartialInformation, value, RB24RAM_VALUE_ROOM,
                           &length);
}

/* Only an absent value gets the default. One that is present but of the wrong type, length or
   range is an error, which keeps the driver from loading. */
static NTSTATUS read_size(HANDLE key, KEY_VALUE_PARTIAL_INFORMATION *value, ULONG *size) {
    const NTSTATUS status = query_value(key, L"Size", value);
    if (status == STATUS_OBJECT_NAME_NOT_FOUND) {
        *size = RB24RAM_DEFAULT_SIZE;
        return STATUS_SUCCESS;
    }
    if (!NT_SUCCESS(status) || value->Type != REG_DWORD || value->DataLength != sizeof(ULONG))
        return STATUS_INVALID_PARAMETER;
    RtlCopyMemory(size, value->Data, sizeof(ULONG));
    /* Zero is refused and 0x7FFFFFFF is the last size accepted; 0x80000000 fails. */
    return *size != 0 && *size <= RB24RAM_LARGEST_SIZE ? STATUS_SUCCESS : STATUS_INVALID_PARAMETER;
}

/* A REG_SZ value's characters without its trailing NULs, into *characters:
 * 0 when the value is absent or empty. */
static NTSTATUS query_text(HANDLE key, const WCHAR *name, KEY_VALUE_PARTIAL_INFORMATION *value,
                           ULONG *characters) {
    const NTSTATUS status = query_value(key, name, value);
    const WCHAR *text = (const WCHAR *)value->Data;
    *characters = 0;
    if (status == STATUS_OBJECT_NAME_NOT_FOUND)
        return STATUS_SUCCESS;
    if (!NT_SUCCESS(status) || value->Type != REG_SZ)
        return STATUS_INVALID_PARAMETER;
    *characters = value->DataLength / sizeof(WCHAR);
    while (*characters > 0 && text[*characters - 1] == L'\0')
        --*characters;
    return STATUS_SUCCESS;
}

/* A DOS path (a drive letter and a colon) is reached through \??\. */
static NTSTATUS read_backing_file(HANDLE key, KEY_VALUE_PARTIAL_INFORMATION *value,
                                  UNICODE_STRING *path) {
    static const WCHAR dos_prefix[] = L"\\??\\";
    const WCHAR *text = (const WCHAR *)value->Data;
    ULONG characters;
    BOOLEAN dos;
    const NTSTATUS status = query_text(key, L"BackingFile", value, &characters);
    if (!NT_SUCCESS(status) || characters == 0)
        return status;
    dos = characters >= 2 && text[1] == L':';
    path->MaximumLength = (USHORT)((characters + (dos ? 4 : 0)) * sizeof(WCHAR));
    path->Buffer = ExAllocatePoolWithTag(RB24RAM_POOL, path->MaximumLength, RB24RAM_POOL_TAG);
    if (path->Buffer == NULL)
        return STATUS_INSUFFICIENT_RESOURCES;
    path->Length = 0;
    if (dos)
        RtlAppendUnicodeToString(path, dos_prefix);
    RtlCopyMemory((UCHAR *)path->Buffer + path->Length, text, characters * sizeof(WCHAR));
    path->Length = path->MaximumLength;
    return STATUS_SUCCESS;
}

static NTSTATUS read_access_group(HANDLE key, KEY_VALUE_PARTIAL_INFORMATION *value,
                                  struct rb24ram_settings *settings) {
    ULONG characters;
    const NTSTATUS status = query_text(key, L"AccessGroup", value, &characters);
    if (!NT_SUCCESS(status) || characters == 0)
        return status;
    settings->has_access_group = TRUE;
    return rb24ram_parse_sid((const WCHAR *)value->Data, characters, settings->access_group);
}

NTSTATUS rb24ram_read_settings(PUNICODE_STRING service_key, struct rb24ram_settings *settings) {
    OBJECT_ATTRIBUTES attributes;
    HANDLE key = NULL;
    KEY_VALUE_PARTIAL_INFORMATION *value;
    NTSTATUS status;
    RtlZeroMemory(settings, sizeof *settings);
    InitializeObjectAttributes(&attributes, service_key, OBJ_CASE_INSENSITIVE | OBJ_KERNEL_HANDLE,
                               NULL, NULL);
    status = ZwOpenKey(&key, KEY_READ, &attributes);
    if (!NT_SUCCESS(status))
        return status;
    value = ExAllocatePoolWithTag(RB24RAM_POOL, RB24RAM_VALUE_ROOM, RB24RAM_POOL_TAG);
    status = value == NULL ? STATUS_INSUFFICIENT_RESOURCES : read_size(key, value, &settings->size);
    if (NT_SUCCESS(status))
        status = read_backing_file(key, value, &settings->backing_file);
    if (NT_SUCCESS(status))
        status = read_access_group(key, value, settings);
    if (value != NULL)
        ExFreePoolWithTag(value, RB24RAM_POOL_TAG);
    ZwClose(key);
    if (!NT_SUCCESS(status))
        rb24ram_free_settings(settings);
    return status;
}

/* Clearing Buffer makes a repeated call harmless. */
void rb24ram_free_settings(struct rb24ram_settings *settings) {
    if (settings->backing_file.Buffer != NULL)
        ExFreePoolWithTag(settings->backing_file.Buffer, RB24RAM_POOL_TAG);
    settings->backing_file.Buffer = NULL;
}
