#include "simulation.h"

#include <cmath>
#include <cstdio>

#include "CameraConstants.h"
#include "HostTime.h"
#include "StartUp.h"
#include "json_line.h"
#include "png_codec.h"
#include "statistics.h"

namespace lensbridge::sim {
namespace {

using camera::standin::hostTimeNanoseconds;
using camera::standin::sleepUntilHostTime;

const char* keyName(camera::PropertyKey key) {
  using camera::PropertyKey;
  switch (key) {
    case PropertyKey::providerName: return "CMIOExtensionPropertyProviderName";
    case PropertyKey::providerManufacturer: return "CMIOExtensionPropertyProviderManufacturer";
    case PropertyKey::deviceTransportType: return "CMIOExtensionPropertyDeviceTransportType";
    case PropertyKey::deviceModel: return "CMIOExtensionPropertyDeviceModel";
    case PropertyKey::streamActiveFormatIndex: return "CMIOExtensionPropertyStreamActiveFormatIndex";
    case PropertyKey::streamFrameDuration: return "CMIOExtensionPropertyStreamFrameDuration";
    case PropertyKey::streamSinkBufferQueueSize: return "CMIOExtensionPropertyStreamSinkBufferQueueSize";
    case PropertyKey::streamSinkBuffersRequiredForStartup:
      return "CMIOExtensionPropertyStreamSinkBuffersRequiredForStartup";
    case PropertyKey::streamSinkBufferUnderrunCount: return "CMIOExtensionPropertyStreamSinkBufferUnderrunCount";
    case PropertyKey::streamSinkEndOfData: return "CMIOExtensionPropertyStreamSinkEndOfData";
  }
  return "?";
}

// A size above 1 means that something follows the opening bracket, so a comma is due; an empty set
// gives "[]".
std::string keyList(const camera::PropertySet& keys) {
  std::string json = "[";
  for (auto key : keys) {
    if (json.size() > 1) json += ',';
    appendJsonString(json, keyName(key));
  }
  return json + "]";
}

// The most significant byte comes first: 0x41424344 gives "ABCD".
std::string fourCharCode(uint32_t code) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) text += static_cast<char>((code >> shift) & 0xFF);
  return text;
}

}  // namespace

// Members are initialized in the order of their declaration, and these depend on one another:
// platform_ reads options_ after the move, and cameraPlatform_ is taken from platform_. Declaring
// them in another order would read members not yet built.
Simulation::Simulation(SimulationOptions options)
    : options_(std::move(options)),
      platform_(options_.bundleDirectory),
      cameraPlatform_(platform_.platform()),
      out_(stdout) {
  platform_.log.setSink([this](std::string_view line) { log(line); });
}

Simulation::~Simulation() { platform_.framework.setObserver(nullptr); }

double Simulation::secondsSinceStart(uint64_t hostNs) const {
  // The clamp matters because the times are unsigned: a moment before the start would otherwise
  // wrap round to a huge number. 1,500,000,000 ns after the start gives 1.5.
  return hostNs > startNs_ ? static_cast<double>(hostNs - startNs_) / 1e9 : 0.0;
}

// The order of the steps counts. The picture settings and the observer are in place before
// startUp, so that they already apply while the camera starts. The timer queue is looked up after
// it, and startNs_ is read last, so that script time 0 falls when camera and host are both ready.
void Simulation::startCamera() {
  if (!platform_.bundle.loadError().empty()) {
    std::fprintf(stderr, "lensbridge-sim: %s\n", platform_.bundle.loadError().c_str());
  }
  // The camera draws every frame at its own size: make that rendition of
  // the placeholder while the picture loads, not at the first tick.
  platform_.images.prepareRenditionsFor(kCameraFrameWidth, kCameraFrameHeight);
  // The camera's fatal message does not say why the picture would not load;
  // the decoder's reason goes beside it.
  platform_.images.setFailureReport([](const std::string& reason) {
    std::fprintf(stderr, "lensbridge-sim: cannot load the placeholder picture %s\n", reason.c_str());
    std::fflush(stderr);
  });
  platform_.framework.setObserver(this);
  // A bad configuration stops the process here, as it stops the camera.
  camera_ = startUp(cameraPlatform_, readCameraConfiguration(platform_.bundle));

  // Without this queue the "first" and "steady" placeholder costs stay uncounted and show as null
  // in the summary.
  if (auto timerQueue = platform_.dispatch.queueNamed("timerQueue")) {
    // Run on the queue itself to learn which thread serves it. didSend compares its own thread
    // with this one, which works only while the queue keeps to a single thread.
    timerQueue->sync([this] { timerThread_ = std::this_thread::get_id(); });
    timerQueue->setWorkObserver([this](uint64_t cpuNs) { onTimerQueueItem(cpuNs); });
  }
  host_ = std::make_unique<HostApplication>(
      platform_.framework,
      [this](const HostClient& client, const camera::SampleBufferRef& buffer, const HostStamp& stamp) {
        onHostQueued(client, buffer, stamp);
      });
  startNs_ = hostTimeNanoseconds();
}

// Returns the process's exit status: 0, or 1 when a snapshot was asked for and could not be
// written. The rest of the run still completes in that case, and the summary is printed either
// way.
int Simulation::run(const std::vector<ScriptEvent>& events) {
  startCamera();
  for (const auto& event : events) {
    // Each wait is for a moment counted from the start, not from the event before, so a slow event
    // does not push back the later ones. A time of 1.5 means startNs_ plus 1,500,000,000 ns.
    sleepUntilHostTime(startNs_ + static_cast<uint64_t>(event.time * 1e9));
    const uint64_t begun = hostTimeNanoseconds();
    if (event.verb != Verb::end) play(event);
    // Said once the event has taken effect ("t"), with when it began.
    if (!options_.quiet) {
      out_.line(JsonLine()
                    .number("t", secondsSinceStart(hostTimeNanoseconds()), 6)
                    .number("t_begin", secondsSinceStart(begun), 6)
                    .field("ev", "script")
                    .field("line", event.line)
                    .field("verb", verbName(event.verb))
                    .str());
    }
    // Events after "end" are not played; a script without one finishes after its last event.
    if (event.verb == Verb::end) break;
  }

  // The host stops first, so that its queue counters have settled when the summary reads them. The
  // summary comes before the snapshot, which keeps the time spent writing the PNG out of
  // duration_s.
  host_->stop();
  summary_ = summaryJson();
  int status = 0;
  std::string snapshotError;
  if (!options_.snapshotPath.empty()) {
    snapshotWritten_ = writeSnapshot(snapshotError);
    if (!snapshotWritten_) {
      std::fprintf(stderr, "lensbridge-sim: %s\n", snapshotError.c_str());
      status = 1;
    }
  }
  if (snapshotWritten_) {
    // The summary's last field names the snapshot.
    std::string path;
    appendJsonString(path, options_.snapshotPath);
    // Searching from the end finds the field that summaryJson writes last. The two must stay in
    // step: were that exact text missing, rfind would return npos and replace would throw.
    summary_.replace(summary_.rfind("\"snapshot\":null"), std::string("\"snapshot\":null").size(),
                     "\"snapshot\":" + path);
  }
  out_.line(summary_);
  // main leaves through _Exit, so lines still waiting for the writer thread would be lost without
  // this.
  out_.drain();
  return status;
}

std::shared_ptr<CameraClient> Simulation::cameraClient(const std::string& name) {
  // Looking up an unknown name inserts an empty pointer, which is filled and connected just below.
  // A name used again gets the same client, so its received count runs over the whole script.
  auto& client = cameraClients_[name];
  if (!client) {
    client = std::make_shared<CameraClient>(name);
    platform_.framework.connect(client);
  }
  return client;
}

camera::standin::StandinStream* Simulation::stream(camera::StreamDirection direction) {
  return platform_.framework.findStream(direction);
}

// Forgets the last frame's kind, so that the pause around a start or stop is not taken for a frame
// interval. With a last frame at 1 s and the next at 3 s, the two-second gap goes unrecorded.
void Simulation::breakIntervals() {
  std::lock_guard lock(mutex_);
  lastKind_.reset();
}

void Simulation::play(const ScriptEvent& event) {
  auto& framework = platform_.framework;
  auto* source = stream(camera::StreamDirection::source);
  auto* sink = stream(camera::StreamDirection::sink);
  // Without both streams no event has an effect, not even one that concerns only the host; run
  // still prints its script line.
  if (source == nullptr || sink == nullptr) return;
  switch (event.verb) {
    case Verb::sourceStart: {
      auto client = cameraClient(event.name);
      if (framework.authorize(*source, client)) framework.start(*source, client);
      breakIntervals();
      break;
    }
    case Verb::sourceStop:
      // Uses find rather than cameraClient, so stopping a name that was never started does not
      // create and connect a client.
      if (auto found = cameraClients_.find(event.name); found != cameraClients_.end()) {
        framework.stop(*source, found->second);
      }
      breakIntervals();
      break;
    case Verb::sinkAuthorize: {
      auto client = host_->client(event.name);
      // A later sink-start acts for the client authorized last; a refused request leaves the
      // earlier one in place.
      if (framework.authorize(*sink, client)) sinkAuthorized_ = client;
      break;
    }
    case Verb::sinkStart:
      // Accepted starts are stacked, and sink-stop undoes the latest one: after starts for A and
      // then B, the first stop is B's and the second A's.
      if (framework.start(*sink, sinkAuthorized_)) sinkStarts_.push_back(sinkAuthorized_);
      breakIntervals();
      break;
    case Verb::sinkStop:
      if (!sinkStarts_.empty()) {
        framework.stop(*sink, sinkStarts_.back());
        sinkStarts_.pop_back();
      }
      breakIntervals();
      break;
    case Verb::hostQueue:
      host_->setRate(event.name, event.number);
      break;
    case Verb::setIndex: {
      // Only the index is filled in, so the request carries no other property.
      camera::StreamProperties properties;
      properties.activeFormatIndex = event.index;
      framework.setStreamProperties(event.target == Target::sink ? *sink : *source, properties);
      break;
    }
    case Verb::query:
      if (!options_.quiet) {
        out_.line(JsonLine()
                      .number("t", secondsSinceStart(hostTimeNanoseconds()), 6)
                      .field("ev", "properties")
                      .field("of", targetName(event.target))
                      .raw("answer", propertiesJson(event.target))
                      .str());
      }
      break;
    case Verb::replyDelay:
      // Rounded to the nearest nanosecond, as a decimal fraction may lie just below the intended
      // value in binary and would lose one if truncated. 0.25 gives 250,000,000.
      framework.setReplyDelayNanoseconds(static_cast<uint64_t>(std::llround(event.number * 1e9)));
      break;
    case Verb::end:
      break;
  }
}

// Answers with two parts, the keys asked for and the values returned. A property the camera left
// unset is omitted from the values, so comparing the two shows which keys went unanswered. When
// there is nothing to query or the query fails, the result is an empty list and an empty object.
std::string Simulation::propertiesJson(Target target) {
  auto& framework = platform_.framework;
  JsonLine answer;
  std::string available = "[]";
  switch (target) {
    case Target::provider:
      if (auto got = framework.queryProvider()) {
        available = keyList(got->available);
        if (got->answer.name) answer.field("name", *got->answer.name);
        if (got->answer.manufacturer) answer.field("manufacturer", *got->answer.manufacturer);
      }
      break;
    case Target::device:
      if (auto* device = framework.firstDevice()) {
        if (auto got = framework.queryDevice(*device)) {
          available = keyList(got->available);
          if (got->answer.transportType) answer.field("transportType", fourCharCode(*got->answer.transportType));
          if (got->answer.model) answer.field("model", *got->answer.model);
        }
      }
      break;
    case Target::source:
    case Target::sink: {
      auto* which = stream(target == Target::sink ? camera::StreamDirection::sink : camera::StreamDirection::source);
      if (which == nullptr) break;
      if (auto got = framework.queryStream(*which)) {
        available = keyList(got->available);
        const auto& p = got->answer;
        if (p.activeFormatIndex) answer.field("activeFormatIndex", *p.activeFormatIndex);
        if (p.frameDuration) {
          answer.raw("frameDuration", JsonLine()
                                          .field("value", p.frameDuration->value)
                                          .field("timescale", static_cast<int64_t>(p.frameDuration->timescale))
                                          .str());
        }
        if (p.sinkBufferQueueSize) answer.field("sinkBufferQueueSize", *p.sinkBufferQueueSize);
        if (p.sinkBuffersRequiredForStartup) {
          answer.field("sinkBuffersRequiredForStartup", *p.sinkBuffersRequiredForStartup);
        }
      }
      break;
    }
  }
  // The keys the framework asked for (all the available ones) and what came back.
  return JsonLine().raw("requested", available).raw("values", answer.str()).str();
}

void Simulation::log(std::string_view text) {
  // Read before taking the lock, so that waiting for it does not shift the printed time.
  const uint64_t now = hostTimeNanoseconds();
  {
    std::lock_guard lock(mutex_);
    if (finished_) return;
  }
  if (options_.quiet) return;
  out_.line(JsonLine().number("t", secondsSinceStart(now), 6).field("ev", "log").field("text", text).str());
}

// Records which object the host queued under this client and sequence number, for didSend to
// compare. The address is only compared and keeps no buffer alive. The client pointer is followed
// later for its name, so the client must outlive its entries; host_ holds a reference to it.
void Simulation::onHostQueued(const HostClient& client, const camera::SampleBufferRef& buffer,
                              const HostStamp& stamp) {
  std::lock_guard lock(mutex_);
  if (finished_) return;
  hostFrames_[{client.index(), stamp.sequenceNumber}] = HostFrame{buffer.get(), &client};
  // Buffers never relayed (no camera client, or replaced) are forgotten
  // after a while.
  constexpr uint64_t kRemembered = 1024;
  // Each client keeps at most its latest 1024 entries: queuing number 1025 drops number 1. The
  // guard keeps the unsigned subtraction from reaching 0 or wrapping.
  if (stamp.sequenceNumber > kRemembered) hostFrames_.erase({client.index(), stamp.sequenceNumber - kRemembered});
}

// Charges a work item's CPU time to the placeholder frame it sent. didSend sets the flag while the
// item runs, so this must be called on the same queue after that item and before the next. Items
// that sent no placeholder are not charged to anything.
void Simulation::onTimerQueueItem(uint64_t cpuNs) {
  if (!placeholderSentInItem_) return;
  placeholderSentInItem_ = false;
  placeholderCpuNs_.fetch_add(cpuNs, std::memory_order_relaxed);
  auto& cost = placeholderCost_[placeholderItemIsSteady_ ? 1 : 0];
  cost.frames.fetch_add(1, std::memory_order_relaxed);
  cost.cpuNs.fetch_add(cpuNs, std::memory_order_relaxed);
}

// Classifies a sent frame by its stamp, charges its drawing cost, updates the shared records under
// the lock and prints the line after releasing it. A frame without a readable stamp counts as a
// placeholder.
void Simulation::didSend(const camera::standin::StandinStream& /*stream*/, const camera::SampleBufferRef& buffer,
                         uint64_t hostTimeNs) {
  const uint64_t now = hostTimeNanoseconds();
  std::optional<HostStamp> stamp;
  if (const auto* frame = dynamic_cast<const camera::standin::FrameSampleBuffer*>(buffer.get())) {
    stamp = readHostStamp(*frame->pixelBuffer());
  }
  const FrameKind kind = stamp ? FrameKind::relay : FrameKind::placeholder;
  // The fields set in this block have no lock: they belong to the timer thread, and the thread
  // check keeps other senders out.
  if (kind == FrameKind::placeholder && std::this_thread::get_id() == timerThread_) {
    placeholderSentInItem_ = true;
    // The increment comes after the comparison, so the first kFirstPlaceholderFrames sends,
    // numbered from 0, fall in slot 0 and later ones in slot 1.
    placeholderItemIsSteady_ = placeholderSends_++ >= kFirstPlaceholderFrames;
    // Whatever the tick drew went into this frame's buffer.
    const uint64_t drawn = platform_.images.bytesDrawn();
    // bytesDrawn is a running total, so this frame's share is its growth since the last
    // placeholder: totals of 500 and then 800 charge 300.
    placeholderCost_[placeholderItemIsSteady_ ? 1 : 0].bytesWritten.fetch_add(drawn - bytesDrawnSeen_,
                                                                              std::memory_order_relaxed);
    bytesDrawnSeen_ = drawn;
  }
  const std::optional<uint64_t> ptsNs = lensbridge::hostTimeNanoseconds(buffer->presentationTimeStamp());
  std::string from;  // the host client a relayed buffer came from

  {
    std::lock_guard lock(mutex_);
    if (finished_) return;
    const int k = static_cast<int>(kind);
    if (kind == FrameKind::relay) {
      relayedFrames_ += 1;
      auto found = hostFrames_.find({stamp->clientIndex, stamp->sequenceNumber});
      if (found != hostFrames_.end()) from = found->second.client->name();
      // A host picture that is not the very object the host queued was copied.
      if (found == hostFrames_.end() || found->second.object != buffer.get()) {
        buffersCopied_ += 1;
      } else {
        // A matched entry is used up. If the same buffer were sent again, its stamp would no
        // longer be found, and it would count as copied and print no "from".
        hostFrames_.erase(found);
      }
      // Latency runs from the presentation stamp to now, in microseconds. A stamp in the future is
      // left out, because the unsigned difference would wrap.
      if (ptsNs && now >= *ptsNs) relayLatencyUs_.push_back(static_cast<double>(now - *ptsNs) / 1e3);
    } else {
      placeholderFrames_ += 1;
    }
    // Only two frames of one kind in a row make an interval, so a switch between placeholder and
    // relay adds none. After breakIntervals lastKind_ is empty and the comparison is false. A gap
    // of 40,000,000 ns is stored as 40,000.
    if (lastKind_ == kind) {
      const double interval = static_cast<double>(now - lastFrameNs_) / 1e3;
      intervalsUs_.push_back(interval);
      intervalsOfKindUs_[k].push_back(interval);
    }
    lastKind_ = kind;
    lastFrameNs_ = now;
    // Keeps the first frame only, and only when a snapshot is wanted, so that other runs hold no
    // buffer back.
    if (!options_.snapshotPath.empty() && !snapshot_) snapshot_ = buffer;
  }

  if (options_.quiet) return;
  JsonLine line;
  line.number("t", secondsSinceStart(now), 6)
      .field("ev", "frame")
      .field("kind", kind == FrameKind::relay ? "relay" : "placeholder")
      .field("host_ns", hostTimeNs);
  if (kind == FrameKind::relay) {
    if (ptsNs) {
      line.field("pts_ns", *ptsNs);
    } else {
      line.raw("pts_ns", "null");
    }
    line.field("seq", stamp->sequenceNumber);
    if (!from.empty()) line.field("from", from);
  }
  out_.line(line.str());
}

// Counts the acknowledgement and prints it with two times: "t" is when it arrived here, "host_ns"
// the time carried in the output itself.
void Simulation::didAcknowledge(const camera::standin::StandinStream& /*stream*/,
                                const camera::ScheduledOutput& output) {
  const uint64_t now = hostTimeNanoseconds();
  {
    std::lock_guard lock(mutex_);
    if (finished_) return;
    acks_ += 1;
  }
  if (options_.quiet) return;
  out_.line(JsonLine()
                .number("t", secondsSinceStart(now), 6)
                .field("ev", "ack")
                .field("seq", output.sequenceNumber)
                .field("host_ns", output.hostTimeInNanoseconds)
                .str());
}

// Writes the first sent frame as a PNG and returns whether that worked; on failure `error` holds a
// message that names the file.
bool Simulation::writeSnapshot(std::string& error) {
  camera::SampleBufferRef frame;
  {
    std::lock_guard lock(mutex_);
    frame = snapshot_;
  }
  // The cast gives null both when no frame was kept and when the frame is of another type, so one
  // check covers both.
  const auto* sample = dynamic_cast<const camera::standin::FrameSampleBuffer*>(frame.get());
  if (sample == nullptr) {
    error = "no frame was sent on the source stream; no snapshot written to " + options_.snapshotPath;
    return false;
  }
  camera::PixelBuffer& pixels = *sample->pixelBuffer();
  // The pixels may be read only while the buffer is locked. The unlock below comes before the
  // result is examined, so it also happens when writing fails.
  if (pixels.lockBaseAddress(0) != camera::kCVReturnSuccess) {
    error = "snapshot " + options_.snapshotPath + ": cannot read the first frame";
    return false;
  }
  error = camera::standin::writePngFromBgra(options_.snapshotPath, pixels.baseAddress(), pixels.width(),
                                            pixels.height(), pixels.bytesPerRow());
  pixels.unlockBaseAddress(0);
  if (!error.empty()) error = "snapshot " + options_.snapshotPath + ": " + error;
  return error.empty();
}

// Closes the counting and formats the totals. Holding the lock throughout gives one consistent set
// of figures: a callback that arrives meanwhile waits, then sees finished_ and adds nothing.
std::string Simulation::summaryJson() {
  std::lock_guard lock(mutex_);
  finished_ = true;  // nothing is counted from here on
  const uint64_t now = hostTimeNanoseconds();
  auto* sink = platform_.framework.findStream(camera::StreamDirection::sink);
  std::optional<double> cpuPerFrame;
  if (placeholderFrames_ > 0) {
    cpuPerFrame = static_cast<double>(placeholderCpuNs_.load()) / 1e3 / static_cast<double>(placeholderFrames_);
  }
  // Mean cost per frame, or nothing when there were no frames, which prints as null. `scale`
  // converts the unit: 600,000 ns over 30 frames with a scale of 1e3 gives 20 µs, while bytes use
  // 1.
  auto perFrame = [](const std::atomic<uint64_t>& total, const PlaceholderCost& cost,
                     double scale) -> std::optional<double> {
    const uint64_t frames = cost.frames.load();
    if (frames == 0) return std::nullopt;
    return static_cast<double>(total.load()) / scale / static_cast<double>(frames);
  };
  const PlaceholderCost& first = placeholderCost_[0];
  const PlaceholderCost& steady = placeholderCost_[1];
  // Frames a second while frames of a kind were coming: one over the mean
  // interval between them.
  auto framesPerSecond = [](const std::vector<double>& intervalsUs) -> std::optional<double> {
    if (intervalsUs.empty()) return std::nullopt;
    double total = 0;
    for (double us : intervalsUs) total += us;
    // Three intervals of 40,000 µs give 1e6 * 3 / 120,000 = 25 frames a second. A total of zero
    // gives no figure rather than a division by zero.
    return total > 0 ? std::optional<double>(1e6 * static_cast<double>(intervalsUs.size()) / total) : std::nullopt;
  };
  JsonLine received;
  for (const auto& [name, client] : cameraClients_) received.field(name, client->received());

  // The fps fields read slots 0 and 1 of intervalsOfKindUs_, which didSend fills by the numeric
  // value of FrameKind, so placeholder must stay 0 and relay 1. The snapshot field must stay last
  // and null, because run replaces that text with the file's name.
  return JsonLine()
      .field("ev", "summary")
      .number("duration_s", secondsSinceStart(now), 6)
      .field("placeholder_frames", placeholderFrames_)
      .field("relayed_frames", relayedFrames_)
      .field("acks", acks_)
      .field("host_buffers_queued", host_ ? host_->buffersQueued() : 0)
      .field("host_buffers_replaced", host_ ? host_->buffersReplaced() : 0)
      .field("pool_refusals", platform_.framework.poolRefusals())
      .number("frame_interval_us_p50", percentile(intervalsUs_, 50), 1)
      .number("frame_interval_us_p99", percentile(intervalsUs_, 99), 1)
      .number("relay_latency_us_p50", percentile(relayLatencyUs_, 50), 1)
      .number("relay_latency_us_p99", percentile(relayLatencyUs_, 99), 1)
      .number("cpu_us_per_placeholder_frame", cpuPerFrame, 1)
      .number("cpu_us_per_placeholder_frame_first", perFrame(first.cpuNs, first, 1e3), 1)
      .number("cpu_us_per_placeholder_frame_steady", perFrame(steady.cpuNs, steady, 1e3), 2)
      .number("bytes_written_per_placeholder_frame_first", perFrame(first.bytesWritten, first, 1), 0)
      .number("bytes_written_per_placeholder_frame_steady", perFrame(steady.bytesWritten, steady, 1), 0)
      .field("placeholder_frames_first", first.frames.load())
      .field("placeholder_frames_steady", steady.frames.load())
      .field("buffers_copied", buffersCopied_)
      .number("placeholder_fps", framesPerSecond(intervalsOfKindUs_[0]), 3)
      .number("relayed_fps", framesPerSecond(intervalsOfKindUs_[1]), 3)
      .field("consume_requests", sink ? sink->consumeRequests() : 0)
      .field("empty_replies", sink ? sink->emptyReplies() : 0)
      .raw("received", received.str())
      .raw("snapshot", "null")
      .str();
}

}  // namespace lensbridge::sim
