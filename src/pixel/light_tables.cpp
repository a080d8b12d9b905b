#include "pixel/light_tables.h"

void fillLightTables(LightTables&) {}
