#include "parallel_frames.h"

#include <pthread.h>

#include <algorithm>
#include <csignal>
#include <cstring>

#include "driver/frame_pass.h"
#include "driver/schedule.h"
#include "platform/posix/stop_signals.h"
#include "start_thread.h"
#include "scenes/tunnel/tunnel_kept.h"

namespace {
constexpr size_t NotTunnel = ~size_t(0);
// The threads are woken for every WakeEvery frames added, read or traced (and at the
// end of each), which is far fewer than any distance they wait for.
constexpr size_t WakeEvery = 8;

// Signals go to the thread that reads the frames, whose blocking calls they interrupt.
class SignalsBlocked {
 public:
  SignalsBlocked() {
    const sigset_t stop = stopSignalSet();
    pthread_sigmask(SIG_BLOCK, &stop, &saved_);
  }
  ~SignalsBlocked() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }

 private:
  sigset_t saved_;
};
}  // namespace

ParallelFrames::ParallelFrames(std::unique_ptr<Demo> prepared, const std::vector<float>& times,
                               unsigned threads)
    : ParallelFrames(std::move(prepared), threads) {
  for (float t : times) add(t);
  close();
}

ParallelFrames::ParallelFrames(std::unique_ptr<Demo> prepared, unsigned threads)
    : prepared_(std::move(prepared)) {
  // One chain for each scene that carries its whole state from frame to frame, with a
  // demo of its own; every other scene's frames go to the pool.
  for (const Scene& scene : Scenes)
    if (scene.state == SceneState::Whole) chains_.push_back({scene.step, nullptr, {}, 0});
  std::vector<SceneStep> poolSteps;
  for (int i = 0; i < SceneCount; ++i) {
    const auto chain = std::find_if(chains_.begin(), chains_.end(),
                                    [&](const Chain& c) { return c.step == Scenes[i].step; });
    laneOf_[i] = Lane(chain - chains_.begin());  // the pool's lane past the chains
    if (laneOf_[i] == poolLane()) poolSteps.push_back(Scenes[i].step);
  }
  framesAdded_ = std::vector<std::condition_variable>(chains_.size() + 1);

  MachineRoom room = machineRoom();
  if (threads == 0) {
    // The processors less the chains' threads, and at least two: on two processors one
    // pool thread alone left them idle while the chains waited for room (the whole
    // capture 0.80 s against 0.74 s with two, alternating runs).
    const unsigned processors = std::min(room.processors, 16u);
    const unsigned chains = unsigned(chains_.size());
    threads = processors > chains + 2 ? processors - chains : 2;
  }
  // The chains, the tunnel textures' thread, the pool and the ray helpers.
  roomForThreads(room, unsigned(chains_.size()) + 1 + threads + std::min(threads - 1, 3u));
  lookAhead_ = lookAheadFor(room);
  poolAhead_ = 8 * size_t(threads);
  const SignalsBlocked blocked;  // every thread started here inherits the mask
  // The sphere chain is the longest: up to three helpers trace its rays with it.
  sphereRays_ = std::make_unique<SphereRayTeam>(std::min(threads - 1, 3u));

  // The chains' demos take their scenes' state before the first thread starts; from then
  // on the prepared demo is only read. The pool's threads copy what they need from it as
  // they start (megabytes each, which would hold up the start of the capture).
  for (Chain& chain : chains_) chain.demo = demoForScenes(*prepared_, {chain.step});
  // A thread that cannot be started (no memory for its stack) stops those already
  // running before the failure goes on: they wait on this object's members.
  try {
    for (Lane lane = 0; lane < chains_.size(); ++lane) start([this, lane] { runChain(lane); });
    start([this] {
      TunnelScene follower = prepared_->tunnel;
      runTunnelTextures(follower, prepared_->pictures);
    });
    for (unsigned i = 0; i < threads; ++i)
      start([this, poolSteps] {
        const std::unique_ptr<Demo> demo = demoForScenes(*prepared_, poolSteps);
        runPool(*demo);
      });
  } catch (...) {
    stopThreads();
    throw;
  }
}

ParallelFrames::~ParallelFrames() { stopThreads(); }

void ParallelFrames::stopThreads() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  for (std::condition_variable& added : framesAdded_) added.notify_all();
  roomMade_.notify_all();
  for (std::thread& t : threads_) t.join();
  threads_.clear();
}

// Whatever a thread's work throws (a failed allocation) stops every thread and is
// thrown again by the reader's next(), instead of ending the program on the spot.
template <class Body>
void ParallelFrames::start(Body body) {
  threads_.emplace_back(startThread([this, body] {
    try {
      body();
    } catch (...) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!failure_) failure_ = std::current_exception();
        stop_ = true;
      }
      frameDone_.notify_all();
      for (std::condition_variable& added : framesAdded_) added.notify_all();
      roomMade_.notify_all();
    }
  }));
}

void ParallelFrames::add(float t) {
  Random15 scratch;  // only title rows draw, and their step is known without the draws
  const ScheduledStep s = scheduleFor(t, scratch);
  const int scene = sceneIndex(t);
  const Lane lane = laneOf_[scene];
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const size_t k = times_.size();
    times_.push_back(t);
    lanes_.push_back(lane);
    done_.emplace_back();
    tunnelIndex_.push_back(NotTunnel);
    std::vector<size_t>& frames = lane == poolLane() ? poolFrames_ : chains_[lane].frames;
    frames.push_back(k);
    if (Scenes[scene].state == SceneState::Kept) {
      tunnelIndex_[k] = tunnelX_.size();
      tunnelX_.push_back(s.first);
    }
    if (frames.size() % WakeEvery != 0) return;
  }
  framesAdded_[lane].notify_all();
}

void ParallelFrames::close() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
  }
  for (std::condition_variable& added : framesAdded_) added.notify_all();
}

const uint32_t* ParallelFrames::next() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (current_) spare_.push_back(current_);
  const auto ready = [&] { return read_ < done_.size() && done_[read_] != nullptr; };
  // While it waits, the reader stocks buffers with their pages already faulted in, so
  // that the chains drawing far ahead of it (which need a new buffer for every frame)
  // do not take the page faults of fresh memory.
  while (!ready() && !failure_ && spare_.size() < lookAhead_.spareFrames) {
    const Frame stock = slabs_.take();
    lock.unlock();
    std::memset(stock, 0, ScreenWords * sizeof(uint32_t));
    lock.lock();
    spare_.push_back(stock);
  }
  frameDone_.wait(lock, [&] { return ready() || failure_; });
  if (failure_) std::rethrow_exception(failure_);
  current_ = done_[read_];
  done_[read_] = nullptr;
  // A chain that held the most it may is waiting for this one to go.
  const Lane lane = lanes_[read_];
  bool wake = lane != poolLane() && chains_[lane].ahead-- == lookAhead_.chainFrames;
  if (lane == poolLane()) --poolHeld_;
  ++read_;
  // The pool's waiting threads, when one of them may now have room (the nearest one
  // comes within reach, or the pool holds fewer); the reader's reach grows by WakeEvery
  // frames between two such looks, well below poolAhead_.
  wake =
      wake || (read_ % WakeEvery == 0 && !poolWaiting_.empty() &&
               (*poolWaiting_.begin() < read_ + poolAhead_ || poolHeld_ < lookAhead_.poolFrames));
  lock.unlock();
  if (wake) roomMade_.notify_all();
  return current_;
}

void ParallelFrames::draw(Demo& demo, Lane lane, size_t k, float t) {
  Frame frame;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (spare_.empty()) {
      frame = slabs_.take();  // every word is written below
    } else {
      frame = spare_.back();
      spare_.pop_back();
    }
  }
  // Every scene draws every shown word itself, so each frame is drawn straight into its
  // buffer; the sphere frames' cells are traced by the team.
  runFramePass(demo, t, frame, *sphereRays_);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    done_[k] = frame;
    if (lane != poolLane()) ++chains_[lane].ahead;
    if (lane == poolLane()) ++poolHeld_;
    if (k != read_) return;  // the reader waits for no other frame
  }
  frameDone_.notify_one();
}

void ParallelFrames::runChain(Lane lane) {
  Chain& chain = chains_[lane];
  const std::vector<size_t>& frames = chain.frames;
  for (size_t n = 0;; ++n) {  // the chain's n-th frame
    size_t k;
    float t;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      framesAdded_[lane].wait(lock, [&] { return stop_ || closed_ || n < frames.size(); });
      if (stop_ || n >= frames.size()) return;
      k = frames[n];
      roomMade_.wait(lock, [&] { return stop_ || chain.ahead < lookAhead_.chainFrames; });
      if (stop_) return;
      t = times_[k];
    }
    draw(*chain.demo, lane, k, t);
  }
}

void ParallelFrames::runTunnelTextures(TunnelScene& scene, const Pictures& pictures) {
  for (size_t j = 0;; ++j) {
    float x;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      framesAdded_[poolLane()].wait(lock, [&] { return stop_ || closed_ || j < tunnelX_.size(); });
      if (stop_ || j >= tunnelX_.size()) break;
      x = tunnelX_[j];
    }
    KeptTextures kept = saveKeptTextures(scene, pictures);
    followTunnelFrame(scene, pictures, x);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      kept_.push_back(std::move(kept));
      if (kept_.size() % WakeEvery != 0) continue;
    }
    roomMade_.notify_all();
  }
  roomMade_.notify_all();  // the last textures
}

void ParallelFrames::runPool(Demo& demo) {
  KeptTextures kept;
  for (;;) {
    size_t k;
    float t;
    bool tunnel;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      framesAdded_[poolLane()].wait(
          lock, [&] { return stop_ || closed_ || nextPool_ < poolFrames_.size(); });
      if (stop_ || nextPool_ >= poolFrames_.size()) return;
      k = poolFrames_[nextPool_++];
      const size_t j = tunnelIndex_[k];
      tunnel = j != NotTunnel;
      poolWaiting_.insert(k);
      roomMade_.wait(lock, [&] {
        return stop_ || ((k < read_ + poolAhead_ || poolHeld_ < lookAhead_.poolFrames) &&
                         (!tunnel || j < kept_.size()));
      });
      poolWaiting_.erase(k);
      if (stop_) return;
      if (tunnel) kept = kept_[j];
      t = times_[k];
    }
    if (tunnel) restoreKeptTextures(demo.tunnel, demo.pictures, kept);
    draw(demo, poolLane(), k, t);
  }
}
