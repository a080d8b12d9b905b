#include "scenes/tunnel/tunnel_scene.h"

// Not built yet: the frame stays as the frame pass cleared it.
void buildTunnelTables(TunnelScene&, const Pictures&) {}
void tunnelFrame(TunnelScene&, Lighting&, const Pictures&, uint32_t*, float) {}
