/* Who may open the device: a DACL set on the device object before its link
 * exists, as IoCreateDeviceSecure would set it (that call lives in a static
 * library the toolchain lacks): SYSTEM and the Administrators with every
 * right, and the service key's AccessGroup, when it names one, with the
 * rights to read and write. Nobody else opens it; FILE_DEVICE_SECURE_OPEN
 * makes an open of a name below the device check the same DACL. */
#include <ddk/ntifs.h>

#include "rb24ram.h"

#define GROUP_RIGHTS (FILE_GENERIC_READ | FILE_GENERIC_WRITE)

struct well_known_sids {
    ULONG system[RB24RAM_SID_ROOM_WORDS];
    ULONG administrators[RB24RAM_SID_ROOM_WORDS];
};

static void make_well_known_sids(struct well_known_sids *sids) {
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    RtlInitializeSid(sids->system, &nt, 1);
    *RtlSubAuthoritySid(sids->system, 0) = SECURITY_LOCAL_SYSTEM_RID;
    RtlInitializeSid(sids->administrators, &nt, 2);
    *RtlSubAuthoritySid(sids->administrators, 0) = SECURITY_BUILTIN_DOMAIN_RID;
    *RtlSubAuthoritySid(sids->administrators, 1) = DOMAIN_ALIAS_RID_ADMINS;
}

static ULONG ace_size(PSID sid) {
    return (ULONG)(sizeof(ACCESS_ALLOWED_ACE) - sizeof(ULONG)) + RtlLengthSid(sid);
}

/* The DACL, in pool the caller frees, or NULL. */
static PACL make_dacl(const struct well_known_sids *sids, PSID group) {
    const ULONG size = (ULONG)sizeof(ACL) + ace_size((PSID)sids->system) +
                       ace_size((PSID)sids->administrators) + (group ? ace_size(group) : 0);
    PACL dacl = ExAllocatePoolWithTag(RB24RAM_POOL, size, RB24RAM_POOL_TAG);
    NTSTATUS status;
    if (dacl == NULL)
        return NULL;
    status = RtlCreateAcl(dacl, size, ACL_REVISION);
    if (NT_SUCCESS(status))
        status = RtlAddAccessAllowedAce(dacl, ACL_REVISION, FILE_ALL_ACCESS, (PSID)sids->system);
    if (NT_SUCCESS(status))
        status =
            RtlAddAccessAllowedAce(dacl, ACL_REVISION, FILE_ALL_ACCESS, (PSID)sids->administrators);
    if (NT_SUCCESS(status) && group != NULL)
        status = RtlAddAccessAllowedAce(dacl, ACL_REVISION, GROUP_RIGHTS, group);
    if (!NT_SUCCESS(status)) {
        ExFreePoolWithTag(dacl, RB24RAM_POOL_TAG);
        return NULL;
    }
    return dacl;
}

static NTSTATUS set_dacl(PDEVICE_OBJECT object, PACL dacl) {
    SECURITY_DESCRIPTOR descriptor;
    HANDLE handle;
    NTSTATUS status = RtlCreateSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION);
    if (NT_SUCCESS(status))
        status = RtlSetDaclSecurityDescriptor(&descriptor, TRUE, dacl, FALSE);
    if (NT_SUCCESS(status))
        status = ObOpenObjectByPointer(object, OBJ_KERNEL_HANDLE, NULL, WRITE_DAC, NULL, KernelMode,
                                       &handle);
    if (!NT_SUCCESS(status))
        return status;
    status = ZwSetSecurityObject(handle, DACL_SECURITY_INFORMATION, &descriptor);
    ZwClose(handle);
    return status;
}

NTSTATUS rb24ram_secure_device(PDEVICE_OBJECT object, const struct rb24ram_settings *settings) {
    struct well_known_sids sids;
    PACL dacl;
    NTSTATUS status;
    make_well_known_sids(&sids);
    dacl = make_dacl(&sids, settings->has_access_group ? (PSID)settings->access_group : NULL);
    if (dacl == NULL)
        return STATUS_INSUFFICIENT_RESOURCES;
    status = set_dacl(object, dacl);
    ExFreePoolWithTag(dacl, RB24RAM_POOL_TAG);
    return status;
}
