#include "parallel_frames.h"

#include <pthread.h>

#include <algorithm>
#include <csignal>
#include <cstring>

#include "driver/frame_pass.h"
#include "driver/schedule.h"

namespace {
constexpr size_t NotTunnel = ~size_t(0);

uint8_t textureCode(const uint8_t* texture, const Pictures& pictures) {
  if (!texture) return 0;
  return texture == pictures.tuUhh.data() ? 1 : 2;
}

const uint8_t* textureOf(uint8_t code, const Pictures& pictures) {
  if (code == 0) return nullptr;
  return code == 1 ? pictures.tuUhh.data() : pictures.tuHhu.data();
}

// A pool demo: the read-only pictures and tables, and the scenes that keep no state the
// pool cares about (the tunnel's kept textures are set before each frame).
std::unique_ptr<Demo> poolDemo(const Demo& prepared) {
  std::unique_ptr<Demo> demo = makeDemo();
  demo->pictures = prepared.pictures;
  demo->lighting = prepared.lighting;
  demo->tunnel = prepared.tunnel;
  demo->finale = prepared.finale;
  return demo;
}

// Signals go to the thread that reads the frames, whose blocking calls they interrupt.
class SignalsBlocked {
 public:
  SignalsBlocked() {
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stop, &saved_);
  }
  ~SignalsBlocked() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }

 private:
  sigset_t saved_;
};
}  // namespace

ParallelFrames::ParallelFrames(std::unique_ptr<Demo> prepared, std::vector<float> times,
                               unsigned threads)
    : times_(std::move(times)) {
  const size_t count = times_.size();
  lanes_.resize(count);
  tunnelIndex_.assign(count, NotTunnel);
  done_.resize(count);
  std::vector<float> tunnelX;
  for (size_t k = 0; k < count; ++k) {
    Random15 scratch;  // only title rows draw, and their step is known without the draws
    const ScheduledStep s = scheduleFor(times_[k], scratch);
    lanes_[k] = s.step == SceneStep::Title     ? Lane::Title
                : s.step == SceneStep::Spheres ? Lane::Spheres
                                               : Lane::Pool;
    if (lanes_[k] == Lane::Pool) poolFrames_.push_back(k);
    if (s.step == SceneStep::Tunnel) {
      tunnelIndex_[k] = tunnelX.size();
      tunnelX.push_back(s.first);
    }
  }
  kept_.resize(tunnelX.size());

  if (threads == 0) threads = std::max(1u, std::min(std::thread::hardware_concurrency(), 16u) - 2);
  poolAhead_ = 4 * size_t(threads);
  std::vector<std::unique_ptr<Demo>> pool;
  for (unsigned i = 0; i < threads && !poolFrames_.empty(); ++i) pool.push_back(poolDemo(*prepared));
  std::unique_ptr<Demo> spheres = makeDemo();
  spheres->spheres = std::move(prepared->spheres);
  TunnelScene tracer = prepared->tunnel;

  const SignalsBlocked blocked;  // the new threads inherit the mask
  Demo& title = *prepared;
  demos_.push_back(std::move(prepared));
  demos_.push_back(std::move(spheres));
  threads_.emplace_back([this, &title] { runChain(Lane::Title, title); });
  threads_.emplace_back([this, demo = demos_.back().get()] { runChain(Lane::Spheres, *demo); });
  if (!tunnelX.empty())
    threads_.emplace_back([this, tracer, tunnelX]() mutable { runTunnelTextures(tracer, tunnelX); });
  for (std::unique_ptr<Demo>& demo : pool) {
    Demo* d = demo.get();
    demos_.push_back(std::move(demo));
    threads_.emplace_back([this, d] { runPool(*d); });
  }
}

ParallelFrames::~ParallelFrames() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  for (std::thread& t : threads_) t.join();
}

const uint32_t* ParallelFrames::next() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (current_) spare_.push_back(std::move(current_));
  changed_.wait(lock, [&] { return done_[read_] != nullptr; });
  current_ = std::move(done_[read_]);
  if (lanes_[read_] != Lane::Pool) --ahead_[int(lanes_[read_])];
  ++read_;
  lock.unlock();
  changed_.notify_all();
  return current_.get();
}

void ParallelFrames::draw(Demo& demo, size_t k) {
  runFramePass(demo, times_[k]);
  Frame frame;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!spare_.empty()) {
      frame = std::move(spare_.back());
      spare_.pop_back();
    }
  }
  if (!frame) frame = std::make_unique<uint32_t[]>(ScreenWords);
  std::memcpy(frame.get(), demo.screenPixels(), ScreenWords * sizeof(uint32_t));
  {
    std::lock_guard<std::mutex> lock(mutex_);
    done_[k] = std::move(frame);
    if (lanes_[k] != Lane::Pool) ++ahead_[int(lanes_[k])];
  }
  changed_.notify_all();
}

void ParallelFrames::runChain(Lane lane, Demo& demo) {
  for (size_t k = 0; k < times_.size(); ++k) {
    if (lanes_[k] != lane) continue;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [&] { return stop_ || ahead_[int(lane)] < ChainAhead; });
      if (stop_) return;
    }
    draw(demo, k);
  }
}

void ParallelFrames::runTunnelTextures(TunnelScene& scene, const std::vector<float>& xs) {
  const Pictures& pictures = demos_.front()->pictures;
  for (size_t j = 0; j < xs.size(); ++j) {
    KeptTextures kept(scene.grid.size());
    for (size_t i = 0; i < kept.size(); ++i) kept[i] = textureCode(scene.grid[i].texture, pictures);
    placeTunnelCamera(scene, xs[j]);
    traceTunnelView(scene, pictures, xs[j]);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stop_) return;
      kept_[j] = std::move(kept);
      tunnelTraced_ = j + 1;
    }
    changed_.notify_all();
  }
}

void ParallelFrames::runPool(Demo& demo) {
  for (;;) {
    size_t k;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      if (nextPool_ == poolFrames_.size()) return;
      k = poolFrames_[nextPool_++];
      changed_.wait(lock, [&] {
        return stop_ || (k < read_ + poolAhead_ &&
                         (tunnelIndex_[k] == NotTunnel || tunnelIndex_[k] < tunnelTraced_));
      });
      if (stop_) return;
    }
    if (tunnelIndex_[k] != NotTunnel) {
      const KeptTextures& kept = kept_[tunnelIndex_[k]];
      for (size_t i = 0; i < kept.size(); ++i)
        demo.tunnel.grid[i].texture = textureOf(kept[i], demo.pictures);
    }
    draw(demo, k);
  }
}
