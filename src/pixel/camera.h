#pragma once
// Look-at camera. CameraBasis holds the right, up and forward axes stored by world
// component (entries 0..8: m[3*i + k] is axis k's world component i), then the
// camera-space position of the world origin (9..11). A world point p has camera
// coordinate c_k = p.x * m[k] + p.y * m[3 + k] + p.z * m[6 + k] + m[9 + k].
struct CameraBasis {
  float m[12] = {};
};

// Divides v by its length in place.
void normalize3(float v[3]);

// Builds the basis looking from the eye at the target, turned by roll radians about
// the viewing axis. The eye must differ from the target and not lie straight above or
// below it.
void lookAt(float ex, float ey, float ez, float tx, float ty, float tz, float roll,
            CameraBasis& basis);
