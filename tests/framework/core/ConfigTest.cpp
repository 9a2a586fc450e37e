/*
 * Checks how JSON configuration is read by path, turned into typed nodes, and changed by patches
 * that outlast a run. The first tests build a PropertyTree or Config straight from JSON text and
 * look at values, cached node instances and defaults. The ConfigTools tests write a config file,
 * start the framework fixture and then load or patch. A fixture restart stands for a later run of
 * the program; what passes from one run to the next is the patch file, its counter-patch file and
 * two preference keys.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "FrameworkFixture.h"
#include "engine/Preferences.h"
#include "framework/ConfigHash.h"
#include "framework/core/ExceptionTypes.h"
#include "framework/core/config/Config.h"
#include "framework/core/config/ConfigTools.h"
#include "framework/core/config/DiagnosticsConfig.h"
#include "framework/core/config/ServicesFacadeConfigNode.h"
#include "framework/core/utility/CryptographyUtility.h"
#include "framework/core/utility/FileUtility.h"

using namespace Strova;
using namespace Strova::Data;
using engine::Console;
using engine::LogLevel;
using Utility::FileUtility;
using Utility::TargetDirectory;

namespace {
// The element type of the lists below; a member missing from the JSON keeps its 0.
struct Point {
    int x = 0;
    int y = 0;
    STROVA_CONFIG_FIELDS(Point, x, y)
};
// Covers a string, a number, a list of structs and a map in one node. The defaults differ from the
// values in kConfig, so a test can tell a defaulted node from one that was read.
class ShapeNode : public ConfigNode {
public:
    std::string name = "none";
    float scale = 1;
    std::vector<Point> points;
    std::map<std::string, int> weights;
    STROVA_CONFIG_NODE(ShapeNode, name, scale, points, weights)
};
// Reads a whole list.
class PointsNode : public ConfigNode {
public:
    std::vector<Point> points;
    // Overridden by hand because the JSON here is the list itself and not an object with named
    // members.
    void ReadFrom(const engine::Json& json) override { points = json.get<std::vector<Point>>(); }
    engine::Json ToJson() const override { return points; }
};
// Shares no member with ShapeNode and serves as the wrong type for the "shape" sub-tree.
class OtherNode : public ConfigNode {
public:
    bool flag = true;
    STROVA_CONFIG_NODE(OtherNode, flag)
};

// The first point has no y and servicesFacade leaves out several members, so defaults can be
// checked right beside values that were read.
const char* kConfig = R"({
  "shape": {"name": "tri", "scale": 2.5, "points": [{"x": 1}, {"x": 2, "y": 3}], "weights": {"a": 1, "b": 2}},
  "core.default_pp_screen": {"title": "Notice"},
  "nested": {"deeper": {"value": true, "list": [10, 20]}},
  "servicesFacade": {"initializeCoreAutomatically": false, "servicesConfig": {"assetsServiceType": "Some.Type"},
                     "ignoredInitializationFailureTypes": ["A.B"]}
})";

// Full path in the persistent data folder, for tests that read, damage or delete the patch files
// behind ConfigTools' back.
std::string Persistent(const char* file) { return FileUtility::GetGlobalPathToFile(file, TargetDirectory::PersistentDataPath); }
}  // namespace

TEST(PropertyTree, PathsValuesAndLiveSubTrees) {
    PropertyTree tree(*engine::ParseJson(kConfig));
    EXPECT_EQ(tree.GetProperty("shape/name"), "tri");
    // Values come back as text whatever their JSON type: 2.5 gives "2.5" and true gives "True"
    // with a capital. A list index is an ordinary path part, so list/1 is the second element, 20.
    EXPECT_EQ(tree.GetProperty("shape/scale"), "2.5");
    EXPECT_EQ(tree.GetProperty("nested/deeper/value"), "True");
    EXPECT_EQ(tree.GetProperty("nested/deeper/list/1"), "20");
    EXPECT_EQ(tree.GetProperty("core.default_pp_screen/title"), "Notice");  // a dotted key is one part
    EXPECT_EQ(tree.GetProperty("shape/absent", "fallback"), "fallback");
    // The fallback covers a path that ends on an object as well as one that does not exist.
    EXPECT_EQ(tree.GetProperty("shape", "object is no value"), "object is no value");
    EXPECT_TRUE(tree.ContainsKey("nested/deeper"));
    EXPECT_FALSE(tree.ContainsKey("nested/nothing"));
    EXPECT_TRUE(tree.GetContainer("nested/deeper/list")->HasSequentialLayout());
    EXPECT_FALSE(tree.GetPropertyTree("nested/deeper/list"));  // a list is no sub-tree
    EXPECT_EQ(tree.GetPropertyTree("nested")->PropertyTreeNames(), std::vector<std::string>{"deeper"});

    // Fetched before the update below, so the later checks show that it shares its data with the
    // tree instead of holding a copy.
    auto deeper = tree.GetPropertyTree("nested/deeper");
    ASSERT_TRUE(deeper);
    int changes = 0;
    tree.ObjectChanged().Add([&] { changes++; });
    tree.Update(*engine::ParseJson(R"({"nested": {"deeper": {"value": false, "list": null}}})"));
    EXPECT_EQ(deeper->GetProperty("value"), "False");  // the view sees the change
    EXPECT_FALSE(deeper->ContainsKey("list"));          // null removes
    EXPECT_TRUE(deeper->AddProperty("added", "1"));
    EXPECT_FALSE(deeper->AddProperty("added", "2"));
    EXPECT_FALSE(deeper->AddProperty("value/inner", "3"));  // under a value: nothing can be stored
    EXPECT_EQ(tree.GetProperty("nested/deeper/added"), "1");
    EXPECT_TRUE(tree.RemoveProperty("nested/deeper/added"));
    // One each for Update, the AddProperty that succeeded and RemoveProperty. Update counts once
    // although it touched two members, the two refused additions count for nothing, and the change
    // made through the sub-tree still reached the parent's event.
    EXPECT_EQ(changes, 3);
}

TEST(Config, NodesAreReadOncePerSubTreeAndDefaultedWhenMissing) {
    Config config(*engine::ParseJson(kConfig));
    auto shape = config.GetDeserializedPropertyTree<ShapeNode>("shape");
    EXPECT_EQ(shape->name, "tri");
    EXPECT_FLOAT_EQ(shape->scale, 2.5f);
    ASSERT_EQ(shape->points.size(), 2u);
    EXPECT_EQ(shape->points[0].y, 0);  // missing members keep their defaults
    EXPECT_EQ(shape->points[1].y, 3);
    EXPECT_EQ(shape->weights.at("b"), 2);
    EXPECT_EQ(config.GetDeserializedPropertyTree<ShapeNode>("shape/"), shape);  // the same sub-tree

    Console::StartCapture();
    auto missing = config.GetDeserializedPropertyTree<ShapeNode>("missing");
    // Two different missing paths give the same default instance of the type, so a caller must not
    // treat such a node as its own.
    EXPECT_EQ(config.GetDeserializedPropertyTree<ShapeNode>("also/missing"), missing);
    Console::StopCapture();
    EXPECT_EQ(missing->name, "none");
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Info, "Could not find property tree data under missing. Defaulting values!"));

    auto facade = config.GetDeserializedPropertyTree<Initialization::ServicesFacadeConfigNode>("servicesFacade");
    EXPECT_FALSE(facade->initializeCoreAutomatically);
    // Members absent from the JSON keep their defaults beside those that were read, and the same
    // holds one level down in servicesConfig.
    EXPECT_EQ(facade->remoteConfigHandlerTypeName, "Strova.Initialization.PluginsRemoteConfigHandler");
    EXPECT_EQ(facade->servicesConfig.assetsServiceType, "Some.Type");
    EXPECT_EQ(facade->servicesConfig.dataServiceType, "");
    EXPECT_EQ(facade->ignoredInitializationFailureTypes, std::vector<std::string>{"A.B"});

    config.Update(*engine::ParseJson(R"({"shape": {"name": "square"}})"));
    auto updated = config.GetDeserializedPropertyTree<ShapeNode>("shape");
    // After an update the next request reads a new node, so code that needs current values has to
    // ask again instead of keeping the old pointer.
    EXPECT_NE(updated, shape);
    EXPECT_EQ(updated->name, "square");
    EXPECT_EQ(shape->name, "tri");  // holders keep what they read
}

TEST(Config, ContainersAreReadAsWholeLists) {
    Config config(*engine::ParseJson(kConfig));
    auto points = config.GetDeserializedContainer<PointsNode>("shape/points");
    ASSERT_EQ(points->points.size(), 2u);
    EXPECT_EQ(points->points[1].x, 2);
    // Lists are cached per path in the same way as sub-trees.
    EXPECT_EQ(config.GetDeserializedContainer<PointsNode>("shape/points"), points);
    EXPECT_TRUE(config.GetDeserializedContainer<PointsNode>("shape")->points.empty());  // an object is no list
}

TEST(Config, AnotherTypeForACachedSubTreeIsAnErrorAndNotCached) {
    Config config(*engine::ParseJson(kConfig));
    auto shape = config.GetDeserializedPropertyTree<ShapeNode>("shape");
    Console::StartCapture();
    auto first = config.GetDeserializedPropertyTree<OtherNode>("shape");
    auto second = config.GetDeserializedPropertyTree<OtherNode>("shape");
    Console::StopCapture();
    // A request with the wrong type gets a fresh default node on each call, and the ShapeNode
    // cached first stays in place, as the last check shows.
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->flag);
    // The message is matched in two pieces so that the type names between them do not matter.
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, "Requested property tree as type '"));
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, "' is incompatible with instance cache (type '"));
    EXPECT_EQ(config.GetDeserializedPropertyTree<ShapeNode>("shape"), shape);
}

TEST(Config, WrongKindsOfValuesGiveTheDefaults) {
    Config config(*engine::ParseJson(R"({"diagnostics": {"throwExceptions": "no"}, "shape": {"points": 5}})"));
    Console::StartCapture();
    auto diagnostics = config.GetDeserializedPropertyTree<Diagnostics::DiagnosticsConfig>("diagnostics");
    auto shape = config.GetDeserializedPropertyTree<ShapeNode>("shape");
    Console::StopCapture();
    // The text "no" is not read as false: a value of the wrong kind leaves the member at its
    // default, true.
    EXPECT_TRUE(diagnostics->throwExceptions);
    EXPECT_TRUE(shape->points.empty());
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, "Json deserialization exception.\n"));
}

TEST(ConfigTools, MissingAndMalformedConfiguration) {
    {
        // No config file is written here, which gives a warning and defaults. The second block
        // writes one that breaks off after a colon, which gives an exception. Each block has its
        // own fixture, so the config cached in the first does not hide the broken file in the
        // second.
        FrameworkFixture f;
        f.Start();
        auto config = ConfigTools::LoadConfig();
        EXPECT_TRUE(Console::HasCaptured(LogLevel::Warning, "Local config not found"));
        EXPECT_FALSE(config->ContainsKey("servicesFacade"));
        EXPECT_TRUE(config->GetDeserializedPropertyTree<Initialization::ServicesFacadeConfigNode>("servicesFacade")
                        ->initializeCoreAutomatically);
        EXPECT_EQ(ConfigTools::LoadConfig(), config);  // cached
    }
    {
        FrameworkFixture f;
        f.WriteConfig("{ \"servicesFacade\": ");
        f.Start();
        EXPECT_THROW(ConfigTools::LoadConfig(), FormatException);
        EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, "Corrupted config file. Check config.json."));
    }
}

TEST(ConfigTools, HashOfTheShippedConfiguration) {
    auto shipped = engine::ReadFile(std::filesystem::path(POPIT_SOURCE_DIR) / "resources/Core/config.json");
    ASSERT_TRUE(shipped);
    // The hash ConfigTools reports has to match the shipped file byte for byte; one added space is
    // enough for ValidateHash to refuse the text.
    EXPECT_EQ(ConfigTools::GetConfigHash(), Utility::CryptographyUtility::MD5(*shipped));
    EXPECT_TRUE(ConfigTools::ValidateHash(*shipped));
    EXPECT_FALSE(ConfigTools::ValidateHash(*shipped + " "));

    FrameworkFixture f;
    f.WriteConfig(*shipped);
    f.Start();
    ConfigTools::LoadConfig();
    EXPECT_TRUE(ConfigTools::IsHashValid());
}

TEST(ConfigTools, PatchesAreStoredAndReappliedForTheSameBuild) {
    FrameworkFixture f;
    f.WriteConfig(R"({"a": {"x": 1, "y": 2}, "keep": "k"})");
    f.Start();
    // Merged member by member: x goes from 1 to 10, z is added, and y, which the patch does not
    // name, stays 2.
    ConfigTools::ApplyPatch(R"({"a": {"x": 10, "z": 3}})");
    auto config = ConfigTools::LoadConfig();
    EXPECT_EQ(config->GetProperty("a/x"), "10");
    EXPECT_EQ(config->GetProperty("a/z"), "3");
    EXPECT_EQ(config->GetProperty("a/y"), "2");
    auto& prefs = engine::Preferences::Current();
    // The two keys tie the stored patch to its surroundings: the first to the configuration hash
    // of the build, the second to the exact patch text through its MD5.
    EXPECT_EQ(prefs.GetString(ConfigTools::PatchedConfigHashKey), ConfigTools::GetConfigHash());
    EXPECT_EQ(prefs.GetString(ConfigTools::LastPatchIdKey), Utility::CryptographyUtility::MD5(R"({"a": {"x": 10, "z": 3}})"));

    // The same text again changes nothing.
    const auto counterBefore = engine::ReadFile(Persistent(ConfigTools::LastCounterPatchFile));
    ConfigTools::ApplyPatch(R"({"a": {"x": 10, "z": 3}})");
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Info, "New patch is identical to currently applied one"));
    EXPECT_EQ(engine::ReadFile(Persistent(ConfigTools::LastCounterPatchFile)), counterBefore);

    // A later start of the same build applies it again.
    f.Restart();
    config = ConfigTools::LoadConfig();
    EXPECT_EQ(config->GetProperty("a/x"), "10");
    EXPECT_EQ(config->GetProperty("a/z"), "3");

    // A new patch replaces the old one: what only the old one set is undone.
    ConfigTools::ApplyPatch(R"({"b": 2, "keep": null})");
    // The old patch is undone first, which brings a/x from 10 back to 1 and removes a/z; then b is
    // added and the null removes keep.
    EXPECT_EQ(config->GetProperty("a/x"), "1");
    EXPECT_FALSE(config->ContainsKey("a/z"));
    EXPECT_EQ(config->GetProperty("b"), "2");
    EXPECT_FALSE(config->ContainsKey("keep"));
    f.Restart();
    config = ConfigTools::LoadConfig();
    EXPECT_EQ(config->GetProperty("a/x"), "1");
    EXPECT_EQ(config->GetProperty("b"), "2");
    // The config file still contains keep, so its absence after the restart shows that removals
    // are applied again too.
    EXPECT_FALSE(config->ContainsKey("keep"));
}

TEST(ConfigTools, APatchOfAnotherBuildIsDiscarded) {
    FrameworkFixture f;
    f.WriteConfig(R"({"a": 1})");
    f.Start();
    ConfigTools::ApplyPatch(R"({"a": 2})");
    // Makes the stored patch look as if it had been made for a build with another configuration.
    engine::Preferences::Current().SetString(ConfigTools::PatchedConfigHashKey, "digest-of-an-older-build");
    f.Restart();
    auto config = ConfigTools::LoadConfig();
    EXPECT_EQ(config->GetProperty("a"), "1");
    auto& prefs = engine::Preferences::Current();
    // The "unset" default tells a missing key from an empty one: the keys are still there but hold
    // an empty string.
    EXPECT_EQ(prefs.GetString(ConfigTools::PatchedConfigHashKey, "unset"), "");
    EXPECT_EQ(prefs.GetString(ConfigTools::LastPatchIdKey, "unset"), "");
    EXPECT_FALSE(FileUtility::FileExists(ConfigTools::LastPatchFile, TargetDirectory::PersistentDataPath));
    EXPECT_FALSE(FileUtility::FileExists(ConfigTools::LastCounterPatchFile, TargetDirectory::PersistentDataPath));
}

TEST(ConfigTools, UnreadableStoredPatchesAreDiscardedNotFatal) {
    struct Case {
        const char* name;
        std::function<void()> damage;
    };
    // The first text is cut off and does not parse. The second is valid JSON, but not the text
    // whose MD5 was stored when {"a": 2} was applied, so parsing alone is not enough for a stored
    // patch to be accepted.
    const Case cases[] = {
        {"torn patch", [] { engine::WriteFileAtomically(Persistent(ConfigTools::LastPatchFile), "{\"a\": "); }},
        {"patch of another save", [] { engine::WriteFileAtomically(Persistent(ConfigTools::LastPatchFile), "{\"a\": 3}"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FrameworkFixture f;
        f.WriteConfig(R"({"a": 1})");
        f.Start();
        ConfigTools::ApplyPatch(R"({"a": 2})");
        // Has to come between the patch, which creates the file, and the load after the restart,
        // which reads it.
        c.damage();
        f.Restart();
        std::shared_ptr<Config> config;
        ASSERT_NO_THROW(config = ConfigTools::LoadConfig());
        EXPECT_EQ(config->GetProperty("a"), "1");
        EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, "The stored configuration patch"));
        EXPECT_FALSE(FileUtility::FileExists(ConfigTools::LastPatchFile, TargetDirectory::PersistentDataPath));
    }
}

TEST(ConfigTools, BadPatchesAndAMissingCounterPatchChangeNothing) {
    FrameworkFixture f;
    f.WriteConfig(R"({"a": 1})");
    f.Start();
    ConfigTools::ApplyPatch("not json");
    // Valid JSON, but a list and not an object; a keeps its value of 1 after this one as well.
    ConfigTools::ApplyPatch("[1, 2]");
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Error, "Unable to apply patch. Invalid json format. Details in exception:\n"));
    EXPECT_EQ(ConfigTools::LoadConfig()->GetProperty("a"), "1");

    ConfigTools::ApplyPatch(R"({"a": 2})");
    // Without this file the change from 1 to 2 cannot be undone, so the next patch is refused as a
    // whole and a stays 2 instead of becoming 3.
    std::filesystem::remove(Persistent(ConfigTools::LastCounterPatchFile));
    ConfigTools::ApplyPatch(R"({"a": 3})");
    EXPECT_TRUE(Console::HasCaptured(LogLevel::Error,
                                     "Can't load last patch's counter-patch. To prevent data corruption, merge won't happen!"));
    EXPECT_EQ(ConfigTools::LoadConfig()->GetProperty("a"), "2");
}

TEST(ConfigTools, APatchThatIsNotKeptLastsOnlyThisRun) {
    FrameworkFixture f;
    f.WriteConfig(R"({"a": 1})");
    f.Start();
    // With false nothing is written for later runs, but the patch can still be undone within this
    // one: a goes 1, 2, 3, the second patch takes b away again, and after the restart a is back at
    // 1.
    ConfigTools::ApplyPatch(R"({"a": 2, "b": 1})", false);
    ConfigTools::ApplyPatch(R"({"a": 3})", false);
    auto config = ConfigTools::LoadConfig();
    EXPECT_EQ(config->GetProperty("a"), "3");
    EXPECT_FALSE(config->ContainsKey("b"));  // the earlier patch was undone
    EXPECT_FALSE(FileUtility::FileExists(ConfigTools::LastPatchFile, TargetDirectory::PersistentDataPath));
    f.Restart();
    EXPECT_EQ(ConfigTools::LoadConfig()->GetProperty("a"), "1");
}
