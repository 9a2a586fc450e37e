/*
 * Checks a registry that builds objects from text names, lists them by base class and keeps facts
 * about them. The fixture registers eight small types into a fresh registry before a test runs,
 * bases ahead of the classes that name them. Tests then go from a name or a C++ type to a
 * TypeInfo, or from a name straight to a shared object seen through the wanted base. The expected
 * lists of implementations follow the order of the Register calls in SetUp, so adding or moving a
 * type there changes them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/TypeRegistry.h"

using namespace engine;

namespace {

struct IService {
    virtual ~IService() = default;
    virtual std::string Id() const = 0;
};
struct IStore : IService {
    virtual int Slots() const = 0;
};
struct IView {
    virtual ~IView() = default;
    virtual int Kind() const = 0;
};

struct PrefsStore : IStore {
    std::string Id() const override { return "prefs"; }
    int Slots() const override { return 4; }
};
// Two bases: the view and the service sit at different addresses inside the object.
struct PopupView : IView, IService {
    // Kind() reads this field through the object pointer, so an IView pointer that was not
    // adjusted to the right sub-object would not reliably give 7.
    int kind = 7;
    int Kind() const override { return kind; }
    std::string Id() const override { return "popup"; }
};
// Id stays pure here, so the class cannot be instantiated, yet Register must still accept it
// without a factory.
struct AbstractService : IService {};
// Has no default constructor, which is why its registration passes a factory.
struct Wired : IService {
    explicit Wired(std::string id) : _id(std::move(id)) {}
    std::string Id() const override { return _id; }
    std::string _id;
};
// The constructor never completes; Id is overridden just to keep the class concrete, so that the
// registry does try to construct it.
struct Exploding : IService {
    Exploding() { throw std::runtime_error("store unavailable"); }
    std::string Id() const override { return ""; }
};

class TypeRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        TypeMetadata serviceMeta;
        serviceMeta.flags.insert("ServiceIdentifyingType");
        registry.Register<IService>("Game.Core.IService", {}, serviceMeta);
        // The template arguments after the first are the direct bases. IStore names IService here,
        // and PrefsStore below names just IStore, so its link to IService has to be found through
        // this entry.
        registry.Register<IStore, IService>("Game.Data.IStore");
        registry.Register<IView>("Game.UI.IView");

        TypeMetadata prefsMeta;
        prefsMeta.values["TypeKey"] = "storeType";
        prefsMeta.lists["RequiredServices"] = {"Game.Core.Logger", "Game.Core.Host"};
        prefsMeta.flags.insert("FailOnError");
        registry.Register<PrefsStore, IStore>("Game.Data.PrefsStore", {"Old.PlayerPrefsStore", "Older.Store"},
                                              prefsMeta);
        registry.Register<PopupView, IView, IService>("Game.UI.PopupView");
        registry.Register<AbstractService, IService>("Game.Core.AbstractService");
        registry.Register<Wired, IService>("Game.Core.Wired", {}, {},
                                           [] { return std::make_shared<Wired>("wired"); });
        registry.Register<Exploding, IService>("Game.Core.Exploding");
    }

    TypeRegistry registry;
};

}  // namespace

TEST_F(TypeRegistryTest, CreatesByCurrentFormerAndQualifiedNames) {
    // Former names resolve like the current one. Text from the comma on is dropped and the blanks
    // around the name are trimmed, so " Old.PlayerPrefsStore , Legacy" looks up
    // "Old.PlayerPrefsStore".
    for (const char* name : {"Game.Data.PrefsStore", "Old.PlayerPrefsStore", "Older.Store",
                             "Game.Data.PrefsStore, Game.Data", " Old.PlayerPrefsStore , Legacy"}) {
        auto store = registry.Create<IStore>(name);
        ASSERT_TRUE(store) << name;
        EXPECT_EQ(store->Slots(), 4) << name;
        // Compares addresses: an old name leads to the same TypeInfo, not to a copy.
        EXPECT_EQ(registry.Find(name), registry.Find<PrefsStore>()) << name;
    }
    auto raw = registry.Create("Game.Data.PrefsStore");
    ASSERT_TRUE(raw);
    // Without a type argument the caller does the cast, which holds because the name resolves to
    // exactly PrefsStore.
    EXPECT_EQ(static_cast<PrefsStore*>(raw.get())->Id(), "prefs");

    registry.AddFormerName("Game.UI.PopupView", "Legacy.Popup");
    EXPECT_EQ(registry.Find("Legacy.Popup"), registry.Find<PopupView>());
    EXPECT_EQ(registry.Find<PopupView>()->FormerNames(), std::vector<std::string>{"Legacy.Popup"});
}

TEST_F(TypeRegistryTest, CreatesAsEachRegisteredBase) {
    // Through a base registered between (PrefsStore → IStore → IService).
    auto service = registry.Create<IService>("Game.Data.PrefsStore");
    ASSERT_TRUE(service);
    EXPECT_EQ(service->Id(), "prefs");

    // Both bases of a class with two work through their own sub-object.
    auto view = registry.Create<IView>("Game.UI.PopupView");
    auto popupService = registry.Create<IService>("Game.UI.PopupView");
    ASSERT_TRUE(view && popupService);
    EXPECT_EQ(view->Kind(), 7);
    EXPECT_EQ(popupService->Id(), "popup");
    // The cast back succeeds only if a whole PopupView stands behind the view pointer.
    EXPECT_TRUE(std::dynamic_pointer_cast<PopupView>(view));

    // A class can be requested as itself, not just as one of its bases.
    EXPECT_EQ(registry.Create<PrefsStore>("Game.Data.PrefsStore")->Id(), "prefs");
    EXPECT_EQ(registry.Create<IService>("Game.Core.Wired")->Id(), "wired");
}

TEST_F(TypeRegistryTest, UnknownOrUnfitNamesGiveNothing) {
    EXPECT_FALSE(registry.Find(""));
    EXPECT_FALSE(registry.Find("Game.Data.Missing"));
    EXPECT_FALSE(registry.Find("PrefsStore"));  // full names only
    EXPECT_FALSE(registry.Create("Game.Data.Missing"));
    EXPECT_FALSE(registry.Create<IService>(""));
    EXPECT_FALSE(registry.Create<IView>("Game.Data.PrefsStore"));      // not a view
    EXPECT_FALSE(registry.Create<IService>("Game.Core.AbstractService"));  // nothing to construct
    // A registered interface is found by name but has nothing to construct, so Create gives null
    // just as for an unknown name.
    EXPECT_FALSE(registry.Create("Game.Core.IService"));
    EXPECT_FALSE(registry.Find<int>());
}

// Null means the name was unknown or unfit; a failure inside a constructor reaches the caller as
// the original exception, so the two cases stay distinct.
TEST_F(TypeRegistryTest, AThrowingConstructorPropagates) {
    EXPECT_THROW(registry.Create<IService>("Game.Core.Exploding"), std::runtime_error);
}

TEST_F(TypeRegistryTest, ListsImplementationsInRegistrationOrder) {
    auto names = [](const std::vector<const TypeInfo*>& types) {
        std::vector<std::string> out;
        for (const TypeInfo* t : types) out.push_back(t->FullName());
        return out;
    };
    // By default the abstract IStore and AbstractService are left out; passing true adds them at
    // their place in the order. IService itself is in neither list.
    EXPECT_EQ(names(registry.Implementing<IService>()),
              (std::vector<std::string>{"Game.Data.PrefsStore", "Game.UI.PopupView", "Game.Core.Wired",
                                        "Game.Core.Exploding"}));
    EXPECT_EQ(names(registry.Implementing<IService>(true)),
              (std::vector<std::string>{"Game.Data.IStore", "Game.Data.PrefsStore", "Game.UI.PopupView",
                                        "Game.Core.AbstractService", "Game.Core.Wired", "Game.Core.Exploding"}));
    EXPECT_EQ(names(registry.Implementing<IView>()), std::vector<std::string>{"Game.UI.PopupView"});
    // A type does not count as its own implementation.
    EXPECT_TRUE(registry.Implementing<PrefsStore>().empty());

    // The nearest base comes first, followed by the bases of that base.
    EXPECT_EQ(names(registry.BasesOf(*registry.Find<PrefsStore>())),
              (std::vector<std::string>{"Game.Data.IStore", "Game.Core.IService"}));
    EXPECT_TRUE(registry.Implements<IService>(*registry.Find<PrefsStore>()));
    EXPECT_FALSE(registry.Implements<IView>(*registry.Find<PrefsStore>()));
}

TEST_F(TypeRegistryTest, KeepsMetadataAndTypeFacts) {
    const TypeInfo& prefs = *registry.Find("Game.Data.PrefsStore");
    EXPECT_EQ(prefs.Name(), "PrefsStore");
    EXPECT_EQ(prefs.Metadata().Value("TypeKey"), "storeType");
    // An absent key gives an empty string, and an absent list below gives an empty one, so callers
    // need no check before reading.
    EXPECT_EQ(prefs.Metadata().Value("Missing"), "");
    EXPECT_EQ(prefs.Metadata().List("RequiredServices"),
              (std::vector<std::string>{"Game.Core.Logger", "Game.Core.Host"}));
    EXPECT_TRUE(prefs.Metadata().List("InitializeAfterServices").empty());
    EXPECT_TRUE(prefs.Metadata().HasFlag("FailOnError"));
    EXPECT_FALSE(prefs.Metadata().HasFlag("Obsolete"));
    EXPECT_TRUE(registry.Find<IService>()->Metadata().HasFlag("ServiceIdentifyingType"));
    EXPECT_TRUE(prefs.CanCreate());
    EXPECT_FALSE(prefs.IsAbstract());
    EXPECT_TRUE(registry.Find<IStore>()->IsAbstract());
    // Eight Register calls in SetUp; the two former names of PrefsStore add no entries.
    EXPECT_EQ(registry.All().size(), 8u);
}

TEST_F(TypeRegistryTest, RejectsConflictingRegistrations) {
    // The same class under the same name again is harmless.
    const TypeInfo& again = registry.Register<PrefsStore, IStore>("Game.Data.PrefsStore");
    EXPECT_EQ(&again, registry.Find<PrefsStore>());
    EXPECT_EQ(registry.All().size(), 8u);

    struct Other : IService {
        std::string Id() const override { return "other"; }
    };
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's arguments. Other is not registered yet, so the taken name alone causes the error.
    EXPECT_THROW((registry.Register<Other, IService>("Game.Data.PrefsStore")), std::logic_error);
    // A class keeps one current name; a second one is refused, even though the name itself is
    // free.
    EXPECT_THROW((registry.Register<PrefsStore, IStore>("Game.Data.Renamed")), std::logic_error);
    EXPECT_THROW((registry.Register<Other, IService>("")), std::logic_error);
    EXPECT_THROW(registry.AddFormerName("Game.Data.Missing", "X"), std::logic_error);
}
