/* A SID's string form, S-1-A-S1-...-Sn, as the SID itself: revision 1, an
 * identifier authority A below 2^32 in decimal (every authority Windows
 * defines is) and 1 to 15 subauthorities, each a decimal below 2^32. */
#include <ddk/ntifs.h>

#include "rb24ram.h"

/* The revision, the authority and the subauthorities. */
#define SID_NUMBERS_MOST (2u + SID_MAX_SUB_AUTHORITIES)

static BOOLEAN parse_number(const WCHAR **at, const WCHAR *end, ULONG *number) {
    ULONGLONG value = 0;
    const WCHAR *digit = *at;
    if (digit == end || *digit < L'0' || *digit > L'9')
        return FALSE;
    for (; digit < end && *digit >= L'0' && *digit <= L'9'; ++digit) {
        value = value * 10u + (ULONG)(*digit - L'0');
        if (value > 0xFFFFFFFFu)
            return FALSE;
    }
    *at = digit;
    *number = (ULONG)value;
    return TRUE;
}

/* The numbers between the dashes after "S-", into numbers; 0 when the text
 * is no such list. */
static ULONG parse_numbers(const WCHAR *text, ULONG characters, ULONG *numbers) {
    const WCHAR *at = text + 2;
    const WCHAR *end = text + characters;
    ULONG count = 0;
    if (characters < 2 || (text[0] != L'S' && text[0] != L's') || text[1] != L'-')
        return 0;
    for (;;) {
        if (count == SID_NUMBERS_MOST || !parse_number(&at, end, &numbers[count]))
            return 0;
        ++count;
        if (at == end)
            return count;
        if (*at++ != L'-')
            return 0;
    }
}

NTSTATUS rb24ram_parse_sid(const WCHAR *text, ULONG characters, ULONG *sid) {
    ULONG numbers[SID_NUMBERS_MOST];
    const ULONG count = parse_numbers(text, characters, numbers);
    SID_IDENTIFIER_AUTHORITY authority = {{0}};
    ULONG i;
    if (count < 3 || numbers[0] != SID_REVISION)
        return STATUS_INVALID_PARAMETER;
    for (i = 0; i < 4; ++i) /* big-endian, in the last four of six bytes */
        authority.Value[2 + i] = (UCHAR)(numbers[1] >> (24 - 8 * i));
    RtlInitializeSid(sid, &authority, (UCHAR)(count - 2));
    for (i = 2; i < count; ++i)
        *RtlSubAuthoritySid(sid, i - 2) = numbers[i];
    return STATUS_SUCCESS;
}
