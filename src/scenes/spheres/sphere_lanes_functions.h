// The functions of sphere_lanes_kernel.h, declared once per width: sphere_lanes_x86.h
// includes this file in each width's namespace (deliberately without an include guard).

// The eye ray's nearest hit: sphere stays -1 and distance 1e20 when nothing is hit.
void nearestFromEye(const SphereLanes& lanes, const float W[3], int& sphere, double& distance);

// A ray from any origin: as above.
void nearestFrom(const SphereLanes& lanes, const float O[3], const float W[3], int& sphere,
                 double& distance);

// True when a shadow-casting sphere lies between the point and the light: U is the unit
// vector toward the light and h the distance to it less 0.01.
bool shadowed(const SphereLanes& lanes, const double U[3], double h);

// addGlow's marching, its samples' distances and glow factors computed in lanes.
void addGlow(const float lightPos[3], const float O[3], const float W[3], double nearest,
             double colour[3]);
