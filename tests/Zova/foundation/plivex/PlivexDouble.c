/* A stand-in for the device-information library: a serial number and only the second IMEI. */
#include <stdlib.h>
#include <string.h>

char* PlivexCopyAnswer(const char* property, const void* options) {
    (void)options;
    if (strcmp(property, "SerialNumber") == 0) return strdup("C02TESTSERIAL");
    if (strcmp(property, "InternationalMobileEquipmentIdentity2") == 0) return strdup("356938035643809");
    return NULL;
}
