// Property answers of the provider, the device and both streams, and the
// active-format-index changes.

#include <gtest/gtest.h>

#include "CameraFixture.h"

namespace lensbridge::testing {
namespace {

using camera::PropertyKey;
using Keys = camera::PropertySet;

// Asked of any one object, this set mixes its own keys with those of others, and shows that
// foreign keys are passed over without spoiling the answer.
const Keys kEveryKey = {PropertyKey::providerName,
                        PropertyKey::providerManufacturer,
                        PropertyKey::deviceTransportType,
                        PropertyKey::deviceModel,
                        PropertyKey::streamActiveFormatIndex,
                        PropertyKey::streamFrameDuration,
                        PropertyKey::streamSinkBufferQueueSize,
                        PropertyKey::streamSinkBuffersRequiredForStartup,
                        PropertyKey::streamSinkBufferUnderrunCount,
                        PropertyKey::streamSinkEndOfData};

// An answer field is filled only if its key was requested and belongs to the provider; otherwise
// it stays nullopt. Foreign keys are no error, they just add nothing.
TEST(ProviderProperties, AnswersExactlyTheRequestedNameAndManufacturer) {
  Camera camera;
  auto& provider = *camera.providerSource;
  EXPECT_EQ(provider.availableProperties(),
            (Keys{PropertyKey::providerName, PropertyKey::providerManufacturer}));

  struct Case {
    Keys requested;
    std::optional<std::string> name, manufacturer;
  };
  const Case cases[] = {
      {{}, std::nullopt, std::nullopt},
      {{PropertyKey::providerName}, "Pello Camera Extension Provider", std::nullopt},
      {{PropertyKey::providerManufacturer}, std::nullopt, "Pello Project"},
      {{PropertyKey::deviceModel, PropertyKey::streamFrameDuration}, std::nullopt, std::nullopt},
      {kEveryKey, "Pello Camera Extension Provider", "Pello Project"},
  };
  for (const auto& c : cases) {
    const auto answer = provider.providerProperties(c.requested);
    EXPECT_EQ(answer.name, c.name);
    EXPECT_EQ(answer.manufacturer, c.manufacturer);
  }
  // A change reports success but is dropped: the name read back afterwards is still the built-in
  // one.
  EXPECT_TRUE(provider.setProviderProperties({"ignored", "ignored"}));
  EXPECT_EQ(provider.providerProperties({PropertyKey::providerName}).name,
            "Pello Camera Extension Provider");
}

TEST(ProviderProperties, ConnectsAnyClientAndDisconnectsEvenUnknownOnes) {
  Camera camera;
  auto& provider = *camera.providerSource;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(provider.connect(makeClient("app" + std::to_string(i))));
  // Disconnecting a client that never connected must be harmless, and the connect after it shows
  // that the provider still accepts clients.
  provider.disconnect(makeClient("never connected"));
  EXPECT_TRUE(provider.connect(makeClient("again")));
}

// Follows the same rule as the provider: own keys that were requested are answered, and a request
// made up solely of foreign keys gives an empty answer.
TEST(DeviceProperties, AnswersExactlyTheRequestedTransportTypeAndModel) {
  Camera camera;
  auto& device = camera.deviceSource();
  EXPECT_EQ(device.availableProperties(),
            (Keys{PropertyKey::deviceTransportType, PropertyKey::deviceModel}));

  struct Case {
    Keys requested;
    std::optional<uint32_t> transport;
    std::optional<std::string> model;
  };
  const Case cases[] = {
      {{}, std::nullopt, std::nullopt},
      {{PropertyKey::deviceTransportType}, 0x76697274u, std::nullopt},
      {{PropertyKey::deviceModel}, std::nullopt, "Pello Camera Extension"},
      {{PropertyKey::providerName, PropertyKey::streamSinkEndOfData}, std::nullopt, std::nullopt},
      {kEveryKey, 0x76697274u, "Pello Camera Extension"},
  };
  for (const auto& c : cases) {
    const auto answer = device.deviceProperties(c.requested);
    EXPECT_EQ(answer.transportType, c.transport);
    EXPECT_EQ(answer.model, c.model);
  }
  EXPECT_TRUE(device.setDeviceProperties({1u, "ignored"}));
}

// The answer of one stream, flattened for comparison.
struct StreamAnswer {
  // Fields stay optional so that an answer of 0 is told apart from no answer at all.
  std::optional<int64_t> index;
  std::optional<std::pair<int64_t, int32_t>> frameDuration;
  std::optional<int64_t> queueSize, requiredForStartup;
  // EXPECT_EQ needs this operator; the defaulted form compares member by member, so a field added
  // later is covered without further work.
  bool operator==(const StreamAnswer&) const = default;
};

// Keeps just the value and timescale of the frame duration, so its flags and epoch play no part in
// the comparison.
StreamAnswer flatten(const camera::StreamProperties& p) {
  StreamAnswer a{p.activeFormatIndex, std::nullopt, p.sinkBufferQueueSize,
                 p.sinkBuffersRequiredForStartup};
  // The inner braces build the pair and the outer ones the optional around it.
  if (p.frameDuration) a.frameDuration = {{p.frameDuration->value, p.frameDuration->timescale}};
  return a;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StreamAnswer. A source asked for every key prints as {index 0, duration 1/60, queue -, startup
// -}.
void PrintTo(const StreamAnswer& a, std::ostream* os) {
  *os << "{index " << (a.index ? std::to_string(*a.index) : "-") << ", duration "
      << (a.frameDuration ? std::to_string(a.frameDuration->first) + "/" +
                                std::to_string(a.frameDuration->second)
                          : "-")
      << ", queue " << (a.queueSize ? std::to_string(*a.queueSize) : "-") << ", startup "
      << (a.requiredForStartup ? std::to_string(*a.requiredForStartup) : "-") << "}";
}

// Both streams answer the format index and frame duration; the queue size and startup count come
// from the sink alone. A source asked for sink keys returns an empty answer, not an error.
TEST(StreamProperties, SourceAndSinkAnswerTheirOwnKeys) {
  Camera camera;
  // Both are held through the common interface type, so the same calls below exercise either
  // stream.
  camera::StreamSource& source = camera.streamSource();
  camera::StreamSource& sink = camera.streamSink();
  EXPECT_EQ(source.availableProperties(),
            (Keys{PropertyKey::streamActiveFormatIndex, PropertyKey::streamFrameDuration}));
  EXPECT_EQ(sink.availableProperties(),
            (Keys{PropertyKey::streamActiveFormatIndex, PropertyKey::streamFrameDuration,
                  PropertyKey::streamSinkBufferQueueSize,
                  PropertyKey::streamSinkBuffersRequiredForStartup,
                  PropertyKey::streamSinkBufferUnderrunCount, PropertyKey::streamSinkEndOfData}));

  const std::pair<int64_t, int32_t> sixtieth{1, 60};
  struct Case {
    const char* name;
    Keys requested;
    StreamAnswer source, sink;
  };
  const Case cases[] = {
      {"nothing", {}, {}, {}},
      {"index", {PropertyKey::streamActiveFormatIndex}, {0, {}, {}, {}}, {0, {}, {}, {}}},
      {"duration", {PropertyKey::streamFrameDuration}, {{}, sixtieth, {}, {}}, {{}, sixtieth, {}, {}}},
      {"sink-only keys",
       {PropertyKey::streamSinkBufferQueueSize, PropertyKey::streamSinkBuffersRequiredForStartup},
       {},
       {{}, {}, 1, 1}},
      {"available but never answered",
       {PropertyKey::streamSinkBufferUnderrunCount, PropertyKey::streamSinkEndOfData},
       {},
       {}},
      {"every key", kEveryKey, {0, sixtieth, {}, {}}, {0, sixtieth, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(flatten(source.streamProperties(c.requested)), c.source);
    EXPECT_EQ(flatten(sink.streamProperties(c.requested)), c.sink);
  }
}

// The index is stored whatever its value, and the log line is the sole sign of a bad one. Just 1
// and above count as invalid: 0, -3 and INT64_MIN are stored silently.
TEST(StreamProperties, ActiveFormatIndexIsStoredAndOneOrMoreIsLoggedAsInvalid) {
  struct Step {
    std::optional<int64_t> index;  // nullopt: a change without an index
    int64_t stored;
    bool logged;
  };
  // Order matters: the first step stores 1 so that the following change without an index can show
  // the stored value being kept, not reset to 0.
  const Step steps[] = {
      {1, 1, true},
      {std::nullopt, 1, false},
      {0, 0, false},
      {-3, -3, false},
      {INT64_MIN, INT64_MIN, false},
      {7, 7, true},
      {INT64_MAX, INT64_MAX, true},
  };
  Camera camera;
  for (bool sink : {false, true}) {
    SCOPED_TRACE(sink ? "sink" : "source");
    // The two streams have different types, so one branch is cast to the shared base to give the
    // conditional a common type.
    camera::StreamSource& stream =
        sink ? static_cast<camera::StreamSource&>(camera.streamSink()) : camera.streamSource();
    // A reference, so it follows each change made in the loop; a copy would keep showing the
    // initial index.
    const int64_t& stored =
        sink ? camera.streamSink().activeFormatIndex : camera.streamSource().activeFormatIndex;
    for (const auto& step : steps) {
      // The log keeps growing over all steps and both streams, so each step compares against its
      // own starting length.
      const size_t linesBefore = camera.fake.logLines().size();
      camera::StreamProperties change;
      change.activeFormatIndex = step.index;
      change.frameDuration = camera::makeMediaTime(1, 30);  // ignored
      EXPECT_TRUE(stream.setStreamProperties(change));
      EXPECT_EQ(stored, step.stored);
      const auto lines = camera.fake.logLines();
      if (step.logged) {
        // Stops the test here if no line was added, because back() on an empty list is undefined.
        ASSERT_EQ(lines.size(), linesBefore + 1);
        EXPECT_EQ(lines.back(), "Invalid index");
      } else {
        EXPECT_EQ(lines.size(), linesBefore);
      }
      EXPECT_EQ(stream.streamProperties({PropertyKey::streamActiveFormatIndex}).activeFormatIndex, 0)
          << "the answer is always 0";
    }
  }
}

}  // namespace
}  // namespace lensbridge::testing
