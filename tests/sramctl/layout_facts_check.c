/* razaziz_layout.h as a C program sees it: this file only compiles if the
 * header is valid C, and its function reports the layout facts through the
 * C declarations. */
#include "razaziz_layout.h"

void razaziz_layout_c_facts(unsigned banks[3], int mirrored[3]);

void razaziz_layout_c_facts(unsigned banks[3], int mirrored[3]) {
    const enum razaziz_layout layouts[3] = {RAZAZIZ_LAYOUT_PLAIN, RAZAZIZ_LAYOUT_MIRRORED,
                                            RAZAZIZ_LAYOUT_DUAL};
    int i;
    for (i = 0; i < 3; ++i) {
        banks[i] = razaziz_bank_count(layouts[i]);
        mirrored[i] = razaziz_layout_is_mirrored(layouts[i]);
    }
}
