// The tracer against geometry worked out by hand: hits, tie rules, shadows and glow.
#include "scenes/spheres/sphere_tracer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "pixel/camera.h"
#include "scenes/spheres/sphere_table.h"

namespace {

SphereWorld worldAt(float ex, float ey, float ez, float lx, float ly, float lz) {
  SphereWorld world;
  world.eyePos[0] = ex, world.eyePos[1] = ey, world.eyePos[2] = ez;
  world.lightPos[0] = lx, world.lightPos[1] = ly, world.lightPos[2] = lz;
  prepareSpheres(world);
  return world;
}

TEST(SphereTable, CachesFollowTheEyeAndLight) {
  SphereWorld w = worldAt(0, -17, 0, 0, -1, 0);
  const Sphere& ball = w.table[1];  // radius 7 at the origin
  EXPECT_EQ(ball.radiusSq, 49.0f);
  EXPECT_EQ(ball.invRadius, static_cast<float>(1.0 / 7));
  EXPECT_EQ(ball.eyeOffset[1], -17.0f);
  EXPECT_EQ(ball.eyeTangentSq, 240.0f);
  EXPECT_EQ(ball.eyeTangent, static_cast<float>(std::sqrt(240.0)));
  EXPECT_EQ(ball.eyeSurfaceDist, 10.0f);
  EXPECT_EQ(ball.lightTangentSq, -48.0f);
  EXPECT_TRUE(std::isnan(ball.lightTangent));  // the light is inside
  EXPECT_EQ(ball.lightSurfaceDist, -6.0f);
  EXPECT_EQ(w.table[0].castsShadow + w.table[0].reflective, 0);  // the floor
}

TEST(SphereTracer, SkyRayGetsOnlyTheGlowOfTenSamples) {
  // Straight up from above everything: nothing is hit. The samples lie 50, 60, ..., 140
  // from the light, the nearest added last: the sum over k = 1..10 of
  // 0.2 x (210, 230, 130) x 0.97^(k - 1) / (40 + 10k)^2.
  const float up[3] = {0, -1, 0};
  SphereWorld near = worldAt(0, -60, 0, 0, -20, 0);
  const double glow[3] = {0.0591927859754183, 0.0648301941635534, 0.0366431532228780};
  for (const RayColor& c :
       {tracePrimary(near, near.eyePos, up, 4), traceRay(near, near.eyePos, up, 4)})
    for (int ch = 0; ch < 3; ++ch) EXPECT_FLOAT_EQ(c.rgb[ch], float(glow[ch])) << ch;

  SphereWorld far = worldAt(0, -60, 0, 0, 1000, 0);  // every sample 500 or more away
  const RayColor dark = tracePrimary(far, far.eyePos, up, 4);
  for (float c : dark.rgb) EXPECT_EQ(c, 0.0f);
}

TEST(SphereTracer, GlowSamplesOnlyInFrontOfTheHit) {
  // Sample k lies |15 - 10k| from the light: 5, 5, 15, 25, ..., 85; each sample is
  // 0.2 / d^2 x (210, 230, 130) + 0.97 x the colour so far, the farthest first.
  const float O[3] = {0, -60, 0}, W[3] = {0, -1, 0}, light[3] = {0, -75, 0};
  struct Case {
    double nearest;
    double expected[3];
  } cases[] = {
      {9.9, {1, 2, 3}},                                               // no sample
      {10, {1.68 + 0.97, 1.84 + 1.94, 1.04 + 2.91}},                  // one, 5 away
      {19.99, {2.65, 3.78, 3.95}},                                    // still one
      {35, {4.39790766666667, 5.64250777777778, 4.89554522222222}},   // three
      {250, {4.36202263192665, 5.44464661644364, 4.45607145522823}},  // ten, at 100 at most
  };
  for (const Case& c : cases) {
    double colour[3] = {1, 2, 3};
    addGlow(light, O, W, c.nearest, colour);
    for (int ch = 0; ch < 3; ++ch)
      EXPECT_NEAR(colour[ch], c.expected[ch], 1e-12 * c.expected[ch]) << c.nearest;
  }
}

TEST(SphereTracer, HitAtTenGetsOneGlowSample) {
  // From (0, -17, 0) straight down, the ball at the origin (no diffuse colour, no
  // emission) is hit at exactly 10. Without reflection its colour is black, and the one
  // glow sample lies on the hit point itself, 11 from the light.
  const float down[3] = {0, 1, 0};
  SphereWorld w = worldAt(0, -17, 0, 0, -18, 0);
  SphereWorld dark = w;
  dark.lightPos[1] = -1000;  // every sample 500 or more from the light: no glow
  prepareSpheres(dark);
  const RayColor lit = tracePrimary(w, w.eyePos, down, 0);  // depth 0: no reflection
  const RayColor unlit = tracePrimary(dark, dark.eyePos, down, 0);
  for (int ch = 0; ch < 3; ++ch) {
    const double shaded = double(w.table[1].emission[ch]);
    EXPECT_EQ(unlit.rgb[ch], static_cast<float>(shaded));
    EXPECT_EQ(lit.rgb[ch], static_cast<float>(0.2 / 121 * LightColor[ch] + 0.97 * shaded));
  }
}

TEST(SphereTracer, LitDiffuseHitFallsOffWithTheSquareOfTheDistance) {
  // From (0, -12, -5) along -z the ball at (0, -12, -17) (diffuse 0.2, emission 0.03) is
  // hit at distance 5, at (0, -12, -10), normal +z. Depth 0: no reflection; closer than
  // 10: no glow. The diffuse factor is the cosine over the distance to the light.
  const float back[3] = {0, 0, -1};
  struct Case {
    float light[3];
    double f;  // cos / distance
  } cases[] = {
      {{0, -12, 10}, 1.0 / 20},      // straight above the surface, 20 away
      {{6, -12, -2}, 0.8 / 10},      // 10 away at cosine 8 / 10
      {{0, -12, -9.5f}, 1.0 / 0.5},  // half a unit away
  };
  for (const Case& c : cases) {
    SphereWorld w = worldAt(0, -12, -5, c.light[0], c.light[1], c.light[2]);
    const RayColor colour = tracePrimary(w, w.eyePos, back, 0);
    const double expected[3] = {c.f * 0.2 * 210 + 0.03, c.f * 0.2 * 230 + 0.03,
                                c.f * 0.2 * 130 + 0.03};
    for (int ch = 0; ch < 3; ++ch)
      EXPECT_NEAR(colour.rgb[ch], expected[ch], 1e-5 * expected[ch]) << c.f << " channel " << ch;
  }
}

TEST(SphereTracer, SphereContainingTheEyeIsInvisibleToPrimaryRays) {
  // From inside the ball at the origin, looking down: the floor at distance 1, in the
  // ball's shadow, so only its emission.
  SphereWorld w = worldAt(0, -1, 0, 0, -20, 0);
  const float down[3] = {0, 1, 0};
  const RayColor c = tracePrimary(w, w.eyePos, down, 4);
  EXPECT_EQ(c.rgb[0], 0.26f);
  EXPECT_EQ(c.rgb[1], 0.03f);
  EXPECT_EQ(c.rgb[2], 0.03f);
}

TEST(SphereTracer, ExactTiesGoToTheLaterSphereFromTheEyeOnly) {
  SphereWorld w;
  w.table[2] = w.table[1];  // a twin of the ball at the origin, told apart by emission
  w.table[2].emission[0] = 5;
  w.table[1].reflective = w.table[2].reflective = 0;
  w.eyePos[0] = 1, w.eyePos[1] = -30, w.eyePos[2] = 0;  // off the centre line
  w.lightPos[1] = 1000;                                 // below the floor: unlit, no glow
  prepareSpheres(w);
  const float down[3] = {0, 1, 0};
  EXPECT_EQ(tracePrimary(w, w.eyePos, down, 4).rgb[0], 5.0f);
  EXPECT_EQ(traceRay(w, w.eyePos, down, 4).rgb[0], 0.0f);
}

TEST(SphereTracer, ReflectionsStopAfterFourBounces) {
  // Between the floor-standing ball and the top ball, looking straight down on the
  // lower ball's top: the ray bounces between the two mirror balls along the axis.
  // With a red-only emission on the top ball, each bounce off the lower ball (red
  // reflection 1) adds it once more, so the count of bounces shows in red.
  SphereWorld w;
  for (Sphere& s : w.table) s.emission[0] = s.emission[1] = s.emission[2] = 0;
  w.table[2].emission[0] = 1;
  w.eyePos[1] = -20;
  w.lightPos[1] = 1000;
  prepareSpheres(w);
  const float down[3] = {0, 1, 0};
  // depth 4: lower ball (R), top ball (+1), lower, top (+1), lower -> sees black.
  EXPECT_EQ(tracePrimary(w, w.eyePos, down, 4).rgb[0], 2.0f);
  EXPECT_EQ(tracePrimary(w, w.eyePos, down, 1).rgb[0], 1.0f);
  EXPECT_EQ(tracePrimary(w, w.eyePos, down, 0).rgb[0], 0.0f);
}

}  // namespace
