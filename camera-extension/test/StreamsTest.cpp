// The stream objects pass starts and stops to the camera's device source,
// and stop the process when the device's source is anything else.

#include <gtest/gtest.h>

#include "CameraFixture.h"

namespace lensbridge::testing {
namespace {

// A complete DeviceSource that is not the camera's own type. Its property methods return harmless
// values; what matters is the type and the description, which the expected messages quote.
class ForeignDeviceSource : public camera::DeviceSource {
 public:
  camera::PropertySet availableProperties() const override { return {}; }
  camera::DeviceProperties deviceProperties(const camera::PropertySet&) override { return {}; }
  bool setDeviceProperties(const camera::DeviceProperties&) override { return true; }
  std::string description() const override { return "<ForeignDeviceSource>"; }
};

// Follows each counter from its start to 1 and back to 0. Source and sink are counted separately,
// so the sink is stopped and checked while the source stream is still running.
TEST(Streams, StartsAndStopsReachTheDeviceSource) {
  Camera camera;
  auto& device = camera.deviceSource();
  EXPECT_TRUE(camera.streamSource().authorizedToStartStream(makeClient("app")));
  EXPECT_TRUE(camera.streamSource().startStream());
  EXPECT_EQ(device.streamingCounter(), 1u);
  camera.startSink(makeClient("host"));
  EXPECT_EQ(device.streamingSinkCounter(), 1u);
  EXPECT_TRUE(camera.streamSink().stopStream());
  EXPECT_EQ(device.streamingSinkCounter(), 0u);
  EXPECT_TRUE(camera.streamSource().stopStream());
  EXPECT_EQ(device.streamingCounter(), 0u);
}

TEST(Streams, AForeignOrMissingDeviceSourceStopsWithTheOperationsMessage) {
  // Declared outside the loop so that it outlives each Camera whose device is given a pointer to
  // it.
  ForeignDeviceSource foreign;
  struct Case {
    const char* name;
    camera::DeviceSource* replacement;
    bool sink;
    bool start;
    std::string expected;
  };
  // Covers a null and a foreign replacement. With no source the message ends in "(null)";
  // otherwise it ends in the replacement's description.
  const Case cases[] = {
      {"source start, no source", nullptr, false, true, "Unexpected source type (null)"},
      {"source stop, no source", nullptr, false, false, "Unexpcted source type (null)"},
      {"source start, foreign", &foreign, false, true, "Unexpected source type <ForeignDeviceSource>"},
      {"source stop, foreign", &foreign, false, false, "Unexpcted source type <ForeignDeviceSource>"},
      {"sink start, foreign", &foreign, true, true, "Unexpected source type <ForeignDeviceSource>"},
      {"sink stop, no source", nullptr, true, false, "Unexpected source type (null)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Camera camera;
    // Set once the camera has been built, and before the stream call that is expected to stop.
    camera.fake.fatalMode = FakePlatform::FatalMode::throwException;
    // Done while the camera's own device source is still attached. It runs in every row, though
    // only the sink rows use that stream.
    camera.streamSink().authorizedToStartStream(makeClient("host"));
    camera.fake.device->replaceSource(c.replacement);
    // The two arms have different types, so one is cast to the common base and the other then
    // converts to it.
    camera::StreamSource& stream = c.sink ? static_cast<camera::StreamSource&>(camera.streamSink())
                                          : camera.streamSource();
    try {
      c.start ? stream.startStream() : stream.stopStream();
      ADD_FAILURE() << "did not stop";
    } catch (const FatalStopped& stopped) {
      EXPECT_EQ(stopped.message, c.expected);
    }
  }
}

TEST(StreamsDeathTest, ABrokenObjectGraphStopsTheProcess) {
  // The parentheses are escaped because the pattern is a regular expression: unescaped they would
  // form a group and match "null" without its brackets.
  EXPECT_DEATH(
      {
        Camera camera;
        camera.fake.device->replaceSource(nullptr);
        camera.streamSource().stopStream();
      },
      "Unexpcted source type \\(null\\)");
}

}  // namespace
}  // namespace lensbridge::testing
