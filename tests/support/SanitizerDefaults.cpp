// Every test program's sanitizer defaults.
#include "platform/SanitizerDefaults.h"
