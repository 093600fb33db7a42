// Start-up: configuration reads and checks, the object graph it builds, and
// the fatal stops of construction.

#include <gtest/gtest.h>

#include "CameraConstants.h"
#include "CameraFixture.h"
#include "UuidText.h"

namespace lensbridge::testing {
namespace {

// Expected when a key is absent or holds something other than a string. kGenerate, on the next
// line, is expected when all three keys hold strings but at least one does not parse as a UUID.
constexpr const char* kRetrieve = "Unable to retrieve Camera Extension UUIDs from Info.plist.";
constexpr const char* kGenerate = "Unable to generate Camera Extension UUIDs from Info.plist values.";
constexpr const char* kGood = "7D8EB205-5E57-4DE3-8412-FA8AD2F43500";

// Present but not a string. The text is left empty because the type alone must make start-up treat
// the key like a missing one.
camera::InfoValue numberValue() { return {camera::InfoValue::Type::number, ""}; }
camera::InfoValue booleanValue() { return {camera::InfoValue::Type::boolean, ""}; }

// What each of the three keys holds; nullopt: absent.
struct ConfigurationCase {
  const char* name;
  // An absent key and an empty string are different cases: nullopt leaves the key out and ends in
  // kRetrieve, while stringValue("") counts as present and fails only when it is parsed, with
  // kGenerate.
  std::optional<camera::InfoValue> device, source, sink;
  const char* expectedFatal;  // nullptr: start-up succeeds
};

std::vector<ConfigurationCase> configurationCases() {
  const auto good = stringValue(kGood);
  const auto lower = stringValue("f994c4aa-c4d7-492a-b8fb-507959fa3058");
  // One digit short: the last group has 11 digits instead of 12, so the text passes the presence
  // check and fails in parsing.
  const auto bad = stringValue("F994C4AA-C4D7-492A-B8FB-507959FA305");
  return {
      {"all present", good, good, good, nullptr},
      {"lower-case hex", lower, lower, lower, nullptr},
      {"device missing", std::nullopt, good, good, kRetrieve},
      {"source missing", good, std::nullopt, good, kRetrieve},
      {"sink missing", good, good, std::nullopt, kRetrieve},
      {"source is a number", good, numberValue(), good, kRetrieve},
      {"sink is a boolean", good, good, booleanValue(), kRetrieve},
      {"missing beats malformed", bad, std::nullopt, bad, kRetrieve},
      {"device malformed", bad, good, good, kGenerate},
      {"source malformed", good, bad, good, kGenerate},
      {"sink malformed", good, good, bad, kGenerate},
      {"empty string", good, stringValue(""), good, kGenerate},
  };
}

// Takes everything but the three keys from the valid bundle, so a row's outcome depends on its own
// values alone.
void configure(FakePlatform& fake, const ConfigurationCase& c) {
  configureValidBundle(fake);
  // Without this, a key that the row leaves out would keep its valid value and the "missing" rows
  // would start up normally.
  fake.info.clear();
  if (c.device) fake.info[kDeviceUUIDKey] = *c.device;
  if (c.source) fake.info[kSourceUUIDKey] = *c.source;
  if (c.sink) fake.info[kSinkUUIDKey] = *c.sink;
}

// Reading and judging are separate steps: readCameraConfiguration collects the values and startUp
// decides whether to stop. The row "missing beats malformed" proves the order of the checks:
// device and sink do not parse, source is absent, and the message must still be kRetrieve.
TEST(StartUp, ChecksPresenceOfAllThreeKeysBeforeParsingAny) {
  for (const auto& c : configurationCases()) {
    SCOPED_TRACE(c.name);
    FakePlatform fake;
    // Turns the fatal stop into a FatalStopped exception, so that one process can run the whole
    // table and compare each message exactly.
    fake.fatalMode = FakePlatform::FatalMode::throwException;
    configure(fake, c);
    const auto configuration = readCameraConfiguration(fake);
    // Holds for the failing rows too: a missing device key must not cut the reading short, and no
    // key is read twice.
    EXPECT_EQ(fake.infoKeysRead,
              (std::vector<std::string>{kDeviceUUIDKey, kSourceUUIDKey, kSinkUUIDKey}));
    if (c.expectedFatal) {
      try {
        startUp(fake.platform(), configuration);
        // Reached only when startUp returns. Without it, a start-up that wrongly succeeded would
        // skip the message check unnoticed.
        ADD_FAILURE() << "start-up did not stop";
      } catch (const FatalStopped& stopped) {
        EXPECT_EQ(stopped.message, c.expectedFatal);
      }
      EXPECT_EQ(fake.provider, nullptr) << "no provider is made on bad configuration";
      EXPECT_TRUE(fake.servicesStarted.empty());
    } else {
      EXPECT_NE(startUp(fake.platform(), configuration), nullptr);
    }
  }
}

// No fatalMode is set here, so these cases cover the fake's default way of stopping, which the
// exception-based tests bypass. EXPECT_DEATH runs its block in a child process, which is why each
// block builds its own fake: nothing done there reaches the parent.
TEST(StartUpDeathTest, BadConfigurationStopsTheProcessWithTheMessageOnStandardError) {
  // The first and the last key in reading order.
  for (const char* missingKey : {kDeviceUUIDKey, kSinkUUIDKey}) {
    // The expected text is a regular expression matched against standard error, so the dots are
    // escaped to match literally.
    EXPECT_DEATH(
        {
          FakePlatform fake;
          configureValidBundle(fake);
          fake.info.erase(missingKey);
          startUp(fake.platform(), readCameraConfiguration(fake));
        },
        "Unable to retrieve Camera Extension UUIDs from Info\\.plist\\.");
  }
  // The value is a string, so it gets past the presence check and stops at parsing, with the other
  // message.
  EXPECT_DEATH(
      {
        FakePlatform fake;
        configureValidBundle(fake);
        fake.info[kSourceUUIDKey] = stringValue("not-a-uuid");
        startUp(fake.platform(), readCameraConfiguration(fake));
      },
      "Unable to generate Camera Extension UUIDs from Info\\.plist values\\.");
}

// The accepted form is 36 characters, with hyphens at offsets 8, 13, 18 and 23 and hexadecimal
// digits of either case everywhere else.
TEST(UuidText, AcceptsOnlyTheStandardForm) {
  struct Case {
    const char* text;
    bool valid;
  };
  // Apart from the empty, 35-character, 37-character and newline rows, the invalid texts are
  // exactly 36 characters long, so a length check alone cannot reject them. Keep that length when
  // adding a row about hyphens or digits.
  const Case cases[] = {
      {"7D8EB205-5E57-4DE3-8412-FA8AD2F43500", true},
      {"7d8eb205-5e57-4de3-8412-fa8ad2f43500", true},
      {"7d8EB205-5e57-4DE3-8412-Fa8aD2f43500", true},
      {"", false},
      {"7D8EB205-5E57-4DE3-8412-FA8AD2F4350", false},    // 35 characters
      {"7D8EB205-5E57-4DE3-8412-FA8AD2F435000", false},  // 37
      {"7D8EB2055E57-4DE3-8412-FA8AD2F435000", false},   // first hyphen missing
      {"7D8EB205-5E574-DE3-8412-FA8AD2F43500", false},   // second hyphen moved
      {"7D8EB205-5E57-4DE38-412-FA8AD2F43500", false},   // third hyphen moved
      {"7D8EB205-5E57-4DE3-8412FFA8AD2F43500", false},   // fourth hyphen replaced
      {"7D8EB205-5E57-4DE3-8412-FA8AD2F4350G", false},   // not hexadecimal
      {"{D8EB205-5E57-4DE3-8412-FA8AD2F4350}", false},
      {" 7D8EB205-5E57-4DE3-8412-FA8AD2F4350", false},
      {"7D8EB205-5E57-4DE3-8412-FA8AD2F43500\n", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parseUuid(c.text).has_value(), c.valid) << '"' << c.text << '"';
  }
  // Pins the byte order: bytes follow the text from left to right, so the group 4455 becomes 0x44,
  // 0x55 and is not swapped as in layouts that store the first groups little-endian. The
  // mixed-case tail checks that a and A give the same value.
  const auto uuid = parseUuid("00112233-4455-6677-8899-aAbBcCdDeEfF");
  ASSERT_TRUE(uuid);
  EXPECT_EQ(uuid->bytes, (std::array<uint8_t, 16>{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                                  0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff}));
}

// The Camera fixture arrives already started, so this test makes no startUp call and only inspects
// what the fakes recorded. Most checks on objects compare addresses, because the graph must link
// these very objects and not equal copies.
TEST(StartUp, BuildsProviderDeviceAndStreamsAndStartsTheService) {
  Camera camera;
  auto& fake = camera.fake;
  // Dereferences the result without a check, so pass it only well-formed UUID text.
  const auto uuid = [](const char* text) { return *parseUuid(text); };

  // An assertion rather than an expectation, because the lines below dereference the pointer.
  ASSERT_NE(fake.provider, nullptr);
  EXPECT_EQ(fake.provider->clientQueue, nullptr);
  EXPECT_EQ(&fake.provider->source, camera.providerSource.get());
  EXPECT_EQ(camera.providerSource->provider, fake.provider);
  // The list must hold this one provider once: a second start, or a start of another provider,
  // would fail here.
  EXPECT_EQ(fake.servicesStarted, (std::vector<camera::Provider*>{fake.provider.get()}));

  ASSERT_NE(fake.device, nullptr);
  EXPECT_EQ(fake.device->name, "Vantora Virtual Camera");
  EXPECT_EQ(fake.device->id, uuid("7D8EB205-5E57-4DE3-8412-FA8AD2F43500"));
  EXPECT_EQ(fake.device->legacyId, std::nullopt);
  EXPECT_EQ(fake.device->source(), &camera.deviceSource());
  EXPECT_EQ(fake.provider->devices, (std::vector<camera::Device*>{fake.device.get()}));

  struct StreamExpectation {
    const char* name;
    const char* uuid;
    camera::StreamDirection direction;
    camera::StreamSource* source;
  };
  // The rows stand in creation order, source first and then sink, because the loop below pairs
  // them with the recorded streams by index.
  const StreamExpectation expected[] = {
      {"Pello Camera Extension Stream Source", "25507E26-8A86-49EA-8F72-16EE28F0950D",
       camera::StreamDirection::source, &camera.streamSource()},
      {"Pello Camera Extension Stream Sink", "F994C4AA-C4D7-492A-B8FB-507959FA3058",
       camera::StreamDirection::sink, &camera.streamSink()},
  };
  // Both sizes are asserted before the loop, which indexes the two lists up to 1.
  ASSERT_EQ(fake.streams.size(), 2u);
  ASSERT_EQ(fake.device->streams.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(expected[i].name);
    const FakeStream& stream = *fake.streams[i];
    EXPECT_EQ(stream.name, expected[i].name);
    EXPECT_EQ(stream.id, uuid(expected[i].uuid));
    EXPECT_EQ(stream.direction, expected[i].direction);
    EXPECT_EQ(stream.clock, camera::StreamClockType::hostTime);
    EXPECT_EQ(&stream.source, expected[i].source);
    EXPECT_EQ(fake.device->streams[i], fake.streams[i].get()) << "added to the device in order";
  }
  // Checks the links in the other direction: each stream source must know its own stream and the
  // shared device.
  EXPECT_EQ(camera.streamSource().stream, fake.streams[0]);
  EXPECT_EQ(camera.streamSink().stream, fake.streams[1]);
  EXPECT_EQ(camera.streamSource().device, fake.device);
  EXPECT_EQ(camera.streamSink().device, fake.device);

  // One stream format, 1/60 s both ways, over a BGRA 1920 x 1080 description,
  // shared by both streams.
  ASSERT_EQ(fake.streamFormats.size(), 1u);
  const auto& format = *fake.streamFormats[0];
  // Equal upper and lower bounds leave no range to choose from, so the format offers a fixed 60
  // frames per second.
  for (const auto& duration : {format.maxFrameDuration, format.minFrameDuration}) {
    EXPECT_EQ(duration.value, 1);
    EXPECT_EQ(duration.timescale, 60);
  }
  // The format holds its description through a base type. The cast gives null if the object is not
  // the fake's own kind, and the assertion stops the test before the fields are read.
  auto description = std::dynamic_pointer_cast<const FakeFormatDescription>(format.description);
  ASSERT_NE(description, nullptr);
  // The code is four ASCII letters packed into one number: 0x42, 0x47, 0x52 and 0x41 are B, G, R
  // and A.
  EXPECT_EQ(description->codec, 0x42475241u);
  EXPECT_EQ(description->width, 1920);
  EXPECT_EQ(description->height, 1080);
  const std::vector<camera::StreamFormatRef> oneFormat{fake.streamFormats[0]};
  EXPECT_EQ(camera.streamSource().formats(), oneFormat);
  EXPECT_EQ(camera.streamSink().formats(), oneFormat);

  // The pool has to agree with the format checked above in size and pixel format, so that its
  // buffers fit what the streams announce. Change the two together.
  ASSERT_TRUE(fake.poolAttributes);
  EXPECT_EQ(fake.poolAttributes->width, 1920);
  EXPECT_EQ(fake.poolAttributes->height, 1080);
  EXPECT_EQ(fake.poolAttributes->pixelFormat, 0x42475241u);
  EXPECT_TRUE(fake.poolAttributes->ioSurfaceBacked);

  ASSERT_EQ(fake.queues.size(), 1u);
  const auto& spec = fake.queues[0]->spec;
  EXPECT_EQ(spec.label, "timerQueue");
  EXPECT_EQ(spec.qos, camera::QualityOfService::userInteractive);
  EXPECT_TRUE(spec.autoreleasePerWorkItem);
  EXPECT_EQ(spec.targetGlobalQos, camera::QualityOfService::userInteractive);

  ASSERT_EQ(fake.imagesLoaded.size(), 1u);
  EXPECT_EQ(fake.imagesLoaded[0].url, fake.resources["placeholder.png"]);
  EXPECT_TRUE(fake.timers().empty()) << "no timer before a client starts a stream";
}

// Each row starts from a valid bundle and breaks one thing, so the message shows which
// construction step stopped. Messages are compared in full, including the refusal text that the
// fake supplies and start-up appends to its own prefix.
TEST(StartUp, ConstructionFailuresStopWithTheirMessages) {
  struct Case {
    const char* name;
    std::function<void(FakePlatform&)> breakIt;
    std::string expected;
  };
  // The number in refuseStream is the stream's position in creation order: 0 is the source and 1
  // the sink.
  const Case cases[] = {
      {"provider refuses the device",
       [](FakePlatform& fake) { fake.refuseDevice = "no room for devices"; },
       "Failed to add device no room for devices"},
      {"device refuses the source stream",
       [](FakePlatform& fake) { fake.refuseStream = {{0, "source refused"}}; },
       "Failed to add stream: source refused"},
      {"device refuses the sink stream",
       [](FakePlatform& fake) { fake.refuseStream = {{1, "sink refused"}}; },
       "Failed to add stream: sink refused"},
      {"no placeholder resource",
       [](FakePlatform& fake) { fake.resources.erase("placeholder.png"); },
       "Unable to find placeholder image in bundle resources"},
      {"placeholder does not load", [](FakePlatform& fake) { fake.imageLoads = false; },
       "Unable to create NSImage from placeholder image in bundle resources"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlatform fake;
    fake.fatalMode = FakePlatform::FatalMode::throwException;
    configureValidBundle(fake);
    // Runs after the valid set-up and before start-up, so the row's change is the only difference
    // from a working bundle.
    c.breakIt(fake);
    try {
      startUp(fake.platform(), readCameraConfiguration(fake));
      ADD_FAILURE() << "start-up did not stop";
    } catch (const FatalStopped& stopped) {
      EXPECT_EQ(stopped.message, c.expected);
    }
    // Whichever step fails, the service must not have been started, so starting it has to come
    // after the whole graph is built.
    EXPECT_TRUE(fake.servicesStarted.empty());
  }
}

// Repeats one refusal from the table without the exception mode, to show that the process itself
// ends and the reason reaches standard error.
TEST(StartUpDeathTest, RefusedDeviceStopsTheProcess) {
  EXPECT_DEATH(
      {
        FakePlatform fake;
        configureValidBundle(fake);
        fake.refuseDevice = "device limit reached";
        startUp(fake.platform(), readCameraConfiguration(fake));
      },
      "Failed to add device device limit reached");
}

}  // namespace
}  // namespace lensbridge::testing
