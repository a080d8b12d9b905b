#pragma once
// ParallelFrames: draws a capture's frames on several threads and hands them out in
// order, each one bit for bit the frame that one pass of the demo's frame loop draws
// after all the frames before it.
//
//   ParallelFrames frames(std::move(demo));   // a prepared demo
//   frames.add(t0); frames.add(t1); ...         // song times as floats, as they are known
//   frames.close();                             // no more times
//   const uint32_t* pixels = frames.next();     // frame 0's 64,000 words, then 1, 2, ...
//
// A frame's pass depends on the frames before it only through the state the scenes
// carry, which the driver lists (Scenes, driver/schedule.h). The frames of each scene
// that carries its whole state (the title, the spheres) run in order on a thread and a
// demo of their own, a chain (the spheres' rays traced by a few helpers, sphere_ray_team.h);
// one thread follows the tunnel's kept textures through every tunnel frame in order
// (tunnel_kept.h) and notes those each frame starts from; the frames of every other scene
// go to a pool, each tunnel frame starting from its noted textures. A reorder buffer
// gives the frames out in order. Drawing starts with the first time added, so it
// overlaps whatever works out the times. The pool may always draw the frames near the
// reader and holds up to LookAhead::poolFrames more; each chain may run ahead by up to
// LookAhead::chainFrames, sized from the processors and memory the capture may use
// (capture_room.h). That bounds the memory held.
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "capture_room.h"
#include "driver/demo.h"
#include "frame_slabs.h"
#include "scenes/tunnel/tunnel_kept.h"
#include "sphere_ray_team.h"

class ParallelFrames {
 public:
  // threads: the pool's size; 0 picks one from the processor count.
  explicit ParallelFrames(std::unique_ptr<Demo> prepared, unsigned threads = 0);
  // The same, with every time known at once.
  ParallelFrames(std::unique_ptr<Demo> prepared, const std::vector<float>& times,
                 unsigned threads = 0);
  ~ParallelFrames();  // stops the threads after the frames they are drawing
  ParallelFrames(const ParallelFrames&) = delete;
  ParallelFrames& operator=(const ParallelFrames&) = delete;

  void add(float t);
  void close();
  // The next frame's 200 shown rows, valid until the following call. Called at most once
  // for each time added, in order.
  const uint32_t* next();

 private:
  // A lane draws frames: a chain (one per scene that carries its whole state from frame to
  // frame, each on its own thread and demo, in the driver's order of scenes) or the pool,
  // whose lane comes after the chains'.
  using Lane = size_t;
  struct Chain {
    SceneStep step;
    std::unique_ptr<Demo> demo;
    std::vector<size_t> frames;  // its frames, in order
    size_t ahead = 0;            // frames it holds unread
  };
  Lane poolLane() const { return chains_.size(); }
  using Frame = uint32_t*;  // ScreenWords words from slabs_

  template <class Body>
  void start(Body body);
  void stopThreads();
  void runChain(Lane lane);
  // Traces the tunnel frames in order, noting the textures each one starts from.
  void runTunnelTextures(TunnelScene& scene, const Pictures& pictures);
  void runPool(Demo& demo);
  // One pass of the frame loop for frame k at t, into the reorder buffer.
  void draw(Demo& demo, Lane lane, size_t k, float t);

  // Every member below is shared by the threads and used under mutex_.
  std::vector<float> times_;
  std::vector<Lane> lanes_;
  std::vector<size_t> tunnelIndex_;  // per frame: its place among the tunnel frames, or ~0
  std::vector<float> tunnelX_;       // per tunnel frame: the scene's argument
  std::vector<KeptTextures> kept_;   // per tunnel frame traced: the textures it starts from
  std::unique_ptr<Demo> prepared_;   // only read once the threads run
  std::vector<Chain> chains_;
  Lane laneOf_[SceneCount] = {};  // by scene index
  std::unique_ptr<SphereRayTeam> sphereRays_;
  std::vector<std::thread> threads_;

  std::mutex mutex_;
  // The reader waits for its frame on frameDone_; the threads wait for more frames of
  // their lane on framesAdded_ (the tunnel textures' thread on the pool's), and for
  // room (or the tunnel textures) on roomMade_. Waking every thread for every frame
  // cost a third of the capture's time in the scheduler, so the threads are woken for
  // every few frames of their lane added, read or traced, and only those that may go
  // on: each condition they wait for stays true until such a wake-up comes.
  std::condition_variable frameDone_;
  std::vector<std::condition_variable> framesAdded_;  // by Lane
  std::condition_variable roomMade_;
  std::set<size_t> poolWaiting_;  // the frames the pool's threads wait to draw
  FrameSlabs slabs_;
  std::vector<Frame> done_;   // per frame, until read (null before)
  std::vector<Frame> spare_;  // buffers to reuse
  size_t read_ = 0;           // frames handed out
  size_t nextPool_ = 0;       // the next pool frame to take (index into poolFrames_)
  std::vector<size_t> poolFrames_;
  size_t poolHeld_ = 0;      // frames the pool holds unread
  Frame current_ = nullptr;  // the frame last handed out
  bool closed_ = false;      // no more times will be added
  bool stop_ = false;
  std::exception_ptr failure_;         // what a thread threw, for the reader
  size_t poolAhead_ = 0;
  LookAhead lookAhead_;
};
